// Speed and fidelity of the variant page's live preview on a 12-megapixel photo. Times one slider
// step of the preview (flip, rotation and all three tones on) against the literal full-size
// preview chain fitted into the box afterwards, in the same run, and compares the two box images.
// Prints:
//   reduce          the preview copy made once when an image becomes current
//   tone step       a gamma/brightness/contrast slider step (flip and rotation kept)
//   angle step      a rotation slider step (flip, rotation and tones all redone)
//   full chain      copy, flip, copy, rotation, tones at full size, then fitted into the box
//   ratio, PSNR     full chain over angle step; box images of the two for the same values
// Usage: bench_adjust_preview [steps=60] [full-runs=3] [box-width=276] [box-height=198]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "BenchPicture.h"
#include "adjust/AdjustPreviewRenderer.h"
#include "adjust/AdjustSettings.h"
#include "adjust/BitmapPsnr.h"
#include "adjust/PreviewCopy.h"
#include "model/FreeImageBitmap.h"

namespace
{

using Ombrelic::AdjustSettings;
using Ombrelic::FreeImageBitmap;

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// A photo-like picture: smooth colour gradients, sharp-edged shapes and fine grain.
FreeImageBitmap MakeSource(int width, int height)
{
    return OmbrelicBench::PhotoLikePicture(width, height, 12, 8);
}

// The preview chain exactly as the page's description spells it, at full size.
FreeImageBitmap LiteralFullChain(FIBITMAP* source, const AdjustSettings& s)
{
    const int w = static_cast<int>(FreeImage_GetWidth(source));
    const int h = static_cast<int>(FreeImage_GetHeight(source));
    FreeImageBitmap working(FreeImage_Copy(source, 0, 0, w, h));
    if (s.bFlip)
        FreeImage_FlipHorizontal(working.get());
    if (s.bRotate) {
        const FreeImageBitmap t(FreeImage_Copy(working.get(), 0, 0, w, h));
        working.reset();
        working.reset(FreeImage_RotateEx(t.get(), s.dAngle, 0, 0, FreeImage_GetWidth(t.get()) * 0.5,
                                         FreeImage_GetHeight(t.get()) * 0.5, FALSE));
    }
    FreeImage_AdjustGamma(working.get(), s.dGamma);
    FreeImage_AdjustBrightness(working.get(), s.dBrightness);
    FreeImage_AdjustContrast(working.get(), s.dContrast);
    return working;
}

AdjustSettings StepSettings(int gammaPos, int anglePos)
{
    Ombrelic::AdjustControlValues controls;
    controls.bFlip = true;
    controls.bRotate = true;
    controls.nAnglePos = anglePos;
    controls.nGammaPos = gammaPos;
    controls.nBrightnessPos = 112;
    controls.nContrastPos = 92;
    return Ombrelic::AdjustSettingsFromControls(controls);
}

} // namespace

int main(int argc, char** argv)
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int fullRuns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int boxWidth = argc > 3 ? std::atoi(argv[3]) : Ombrelic::AdjustPreviewRenderer::kBoxWidth;
    const int boxHeight =
        argc > 4 ? std::atoi(argv[4]) : Ombrelic::AdjustPreviewRenderer::kBoxHeight;

    const FreeImageBitmap source = MakeSource(4000, 3000);
    std::printf("source 4000 x 3000, 24 bits; box %d x %d; %d steps, %d full runs\n", boxWidth,
                boxHeight, steps, fullRuns);

    Ombrelic::AdjustPreviewRenderer renderer(boxWidth, boxHeight);
    const double reduceMs = Milliseconds([&] { renderer.SetSource(source.get()); });
    if (!renderer.HasSource()) {
        std::fprintf(stderr, "the preview copy could not be made\n");
        return 1;
    }
    std::printf("reduce       %8.2f ms  (once per current image, to %u x %u)\n", reduceMs,
                FreeImage_GetWidth(renderer.Source()), FreeImage_GetHeight(renderer.Source()));

    // Slider steps as a drag makes them: one position further each time.
    std::vector<double> toneSteps, angleSteps;
    renderer.Render(StepSettings(100, 22));
    for (int i = 0; i < steps; ++i) {
        const AdjustSettings settings = StepSettings(60 + i % 80, 22);
        toneSteps.push_back(Milliseconds([&] { renderer.Render(settings); }));
    }
    for (int i = 0; i < steps; ++i) {
        const AdjustSettings settings = StepSettings(130, i % 2 == 0 ? 22 + i % 8 : 8 - i % 8);
        angleSteps.push_back(Milliseconds([&] { renderer.Render(settings); }));
    }
    const double toneMs = OmbrelicBench::Median(toneSteps);
    const double angleMs = OmbrelicBench::Median(angleSteps);
    std::printf("tone step    %8.2f ms  median (max %.2f)\n", toneMs,
                *std::max_element(toneSteps.begin(), toneSteps.end()));
    std::printf("angle step   %8.2f ms  median (max %.2f)\n", angleMs,
                *std::max_element(angleSteps.begin(), angleSteps.end()));

    const AdjustSettings compared = StepSettings(130, 22);
    std::vector<double> fullTimes;
    FreeImageBitmap fittedFull;
    for (int run = 0; run < fullRuns; ++run) {
        fullTimes.push_back(Milliseconds([&] {
            const FreeImageBitmap full = LiteralFullChain(source.get(), compared);
            fittedFull = Ombrelic::MakePreviewCopy(full.get(), boxWidth, boxHeight);
        }));
    }
    const double fullMs = OmbrelicBench::Median(fullTimes);
    std::printf("full chain   %8.2f ms  median, fitted into the box\n", fullMs);
    std::printf(
        "ratio        %8.1f x  (full chain / angle step), %.1f x (full chain / tone step)\n",
        fullMs / angleMs, fullMs / toneMs);

    const FreeImageBitmap preview = renderer.Render(compared);
    const double psnr = Ombrelic::BitmapPsnr(preview.get(), fittedFull.get());
    std::printf("PSNR         %8.2f dB (preview against the full chain fitted into the box)\n",
                psnr);
    const bool fast = angleMs <= 16.0;
    const bool faithful = psnr >= 30.0;
    std::printf("goals        step <= 16 ms: %s; PSNR >= 30 dB: %s\n", fast ? "met" : "MISSED",
                faithful ? "met" : "MISSED");
    return 0;
}
