/*
 * Converts the page's slider positions into gamma, percent and degrees, each measured from the
 * slider's rest position, while flip, rotation and crop pass through as they stand.
 */
#include "AdjustSettings.h"

#include <algorithm>

namespace Ombrelic
{

double GammaFromSlider(int nPos)
{
    // The page's rule keeps the offset form (p - 100) + 100; the division is in single precision.
    const float gamma = static_cast<float>((nPos - kToneSliderDefault) + 100) / 100.0f;
    // Position 0 would give gamma 0.0 and is raised to 0.05, while position 150 gives 1.5.
    return std::max(kMinGamma, static_cast<double>(gamma));
}

double PercentFromSlider(int nPos)
{
    return static_cast<double>(static_cast<float>(nPos - kToneSliderDefault));
}

double AngleFromSlider(int nPos)
{
    return static_cast<double>(static_cast<float>(nPos - kAngleSliderDefault));
}

AdjustSettings AdjustSettingsFromControls(const AdjustControlValues& controls)
{
    AdjustSettings settings;
    settings.bFlip = controls.bFlip;
    settings.bRotate = controls.bRotate;
    // The angle is filled in even with rotation off, so users of the settings must look at bRotate
    // too.
    settings.dAngle = AngleFromSlider(controls.nAnglePos);
    settings.nCrop = controls.nCropIndex;
    settings.dGamma = GammaFromSlider(controls.nGammaPos);
    settings.dBrightness = PercentFromSlider(controls.nBrightnessPos);
    settings.dContrast = PercentFromSlider(controls.nContrastPos);
    return settings;
}

} // namespace Ombrelic
