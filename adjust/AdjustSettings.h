#pragma once

namespace Ombrelic
{

// Slider ranges of the variant page: the gamma, brightness and contrast sliders run 0 .. 200 and
// rest at 100, the rotation slider runs 0 .. 30 and rests at 15.
constexpr int kToneSliderMin = 0;
constexpr int kToneSliderMax = 200;
constexpr int kToneSliderDefault = 100;
constexpr int kAngleSliderMin = 0;
constexpr int kAngleSliderMax = 30;
constexpr int kAngleSliderDefault = 15;
// The crop combo offers "미사용", "1픽셀", "2픽셀", "3픽셀": its index is the crop in pixels.
constexpr int kMaxManualCrop = 3;
// Smallest gamma handed to the library.
constexpr double kMinGamma = 0.05;

// The values one run of the chain applies. Every value is applied, even a neutral one.
struct AdjustSettings {
    bool bFlip = false;       // mirror left to right
    bool bRotate = false;     // rotate about the centre by dAngle
    double dAngle = 0.0;      // degrees
    int nCrop = 0;            // pixels taken from every edge before scaling back to full size
    double dGamma = 1.0;      // at least kMinGamma
    double dBrightness = 0.0; // percent
    double dContrast = 0.0;   // percent
};

// The page's controls as they stand when a chain runs: check states, combo index and slider
// positions.
struct AdjustControlValues {
    bool bFlip = false;
    bool bRotate = false;
    int nAnglePos = kAngleSliderDefault;
    int nCropIndex = 0;
    int nGammaPos = kToneSliderDefault;
    int nBrightnessPos = kToneSliderDefault;
    int nContrastPos = kToneSliderDefault;
};

// Gamma of slider position p: p / 100 in single precision, widened, then at least kMinGamma.
// Positions 0 to 5 give 0.05 (position 5 as single precision gives it), 100 gives 1.0, 200 gives
// 2.0.
double GammaFromSlider(int nPos);

// Brightness or contrast in percent of slider position p: p - 100, through single precision.
double PercentFromSlider(int nPos);

// Rotation in degrees of slider position p: p - 15, through single precision.
double AngleFromSlider(int nPos);

// All values of a run from the controls.
AdjustSettings AdjustSettingsFromControls(const AdjustControlValues& controls);

} // namespace Ombrelic
