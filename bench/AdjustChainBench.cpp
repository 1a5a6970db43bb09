// One written copy of a 4000 x 3000 photo through the variant chain with every step on (flip,
// rotation, crop, gamma, brightness, contrast): the library's literal calls one after another
// next to the chain as it runs now, on one core and on all of them, with and without a workspace
// kept between copies, in the same run. Every new copy is compared with the literal one (the
// largest difference of any sample). Then the new chain's steps on their own, the edge crop alone
// next to the library's, and the process held to 1 and to 2 cores (as taskset -c 0 and 0,1 hold
// it) with as many copies side by side as it has cores, the literal chain next to the new one;
// first-cpu picks the first processor held (on a shared machine, one nobody else is pinned to).
// Usage: bench_adjust_chain [runs=3] [width=4000] [height=3000] [angle=-11] [first-cpu=0]
//        bench_adjust_chain profile [copies=10] [threads=0]
// The second form only makes copies with the new chain (workspace kept), for a profiler:
//   perf record -g bench_adjust_chain profile 10 1

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchPicture.h"
#include "adjust/AdjustChain.h"
#include "adjust/EdgeCrop.h"
#include "adjust/ParallelBands.h"
#include "adjust/SplineRotation.h"
#include "model/FreeImageBitmap.h"

namespace
{

using Ombrelic::AdjustSettings;
using Ombrelic::FreeImageBitmap;

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// A photo-like picture: smooth colour gradients, sharp-edged shapes and fine grain.
FreeImageBitmap MakeSource(int width, int height)
{
    return OmbrelicBench::PhotoLikePicture(width, height, 12, 8);
}

// The written copy's chain exactly as the variant page's description spells it.
FreeImageBitmap LiteralChain(FIBITMAP* source, const AdjustSettings& s)
{
    const int w = static_cast<int>(FreeImage_GetWidth(source));
    const int h = static_cast<int>(FreeImage_GetHeight(source));
    FreeImageBitmap working(FreeImage_Copy(source, 0, 0, w, h));
    if (s.bFlip)
        FreeImage_FlipHorizontal(working.get());
    if (s.bRotate) {
        const FreeImageBitmap t(FreeImage_Copy(working.get(), 0, 0, w, h));
        working.reset(FreeImage_RotateEx(t.get(), s.dAngle, 0, 0, FreeImage_GetWidth(t.get()) * 0.5,
                                         FreeImage_GetHeight(t.get()) * 0.5, FALSE));
    }
    const int c = s.nCrop;
    FreeImageBitmap cropped(c == 0 ? FreeImage_Copy(working.get(), 0, 0, w, h)
                                   : FreeImage_RescaleRect(working.get(), w, h, c, c, w - c, h - c,
                                                           FILTER_CATMULLROM, 0));
    FreeImage_AdjustGamma(cropped.get(), s.dGamma);
    FreeImage_AdjustBrightness(cropped.get(), s.dBrightness);
    FreeImage_AdjustContrast(cropped.get(), s.dContrast);
    return cropped;
}

int MaxSampleDifference(FIBITMAP* a, FIBITMAP* b)
{
    if (a == nullptr || b == nullptr || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
        FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
        FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
        return 256;
    const unsigned bytes = FreeImage_GetWidth(a) * FreeImage_GetBPP(a) / 8;
    int most = 0;
    for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y) {
        const BYTE* p = FreeImage_GetScanLine(a, static_cast<int>(y));
        const BYTE* q = FreeImage_GetScanLine(b, static_cast<int>(y));
        for (unsigned i = 0; i < bytes; ++i)
            most = std::max(most, std::abs(p[i] - q[i]));
    }
    return most;
}

// Holds this thread, and the threads it starts from now on, to the first nCores processors it
// may run on from processor nFirst on. False when it may run on fewer.
bool HoldToCores(const cpu_set_t& allowed, int nCores, std::size_t nFirst)
{
    cpu_set_t held;
    CPU_ZERO(&held);
    int taken = 0;
    for (std::size_t cpu = nFirst; cpu < static_cast<std::size_t>(CPU_SETSIZE) && taken < nCores;
         ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &held);
            ++taken;
        }
    return taken == nCores && sched_setaffinity(0, sizeof held, &held) == 0;
}

// Wall seconds per copy when nCopies copies are made side by side, one thread each.
double SideBySide(int nCopies, const std::function<void(int)>& copy)
{
    const double seconds = Seconds([&] {
        std::vector<std::jthread> threads;
        for (int k = 0; k < nCopies; ++k)
            threads.emplace_back(copy, k);
    });
    return seconds / nCopies;
}

} // namespace

// Copies through the new chain only, nothing else, for a profiler.
int Profile(int copies, unsigned threads)
{
    const FreeImageBitmap source = MakeSource(4000, 3000);
    AdjustSettings settings;
    settings.bFlip = true;
    settings.bRotate = true;
    settings.nCrop = 3;
    settings.dGamma = 0.66;
    settings.dBrightness = 35.0;
    settings.dContrast = -5.0;
    Ombrelic::ChainWorkspace workspace;
    workspace.nThreads = threads;
    const double seconds = Seconds([&] {
        for (int k = 0; k < copies; ++k) {
            settings.dAngle = -15.0 + 3.0 * k;
            workspace.scratch.Recycle(
                Ombrelic::MakeAdjustedBitmap(source.get(), false, settings, workspace));
        }
    });
    std::printf("%d copies, %u threads (0: all): %.3f s a copy\n", copies, threads,
                seconds / copies);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "profile")
        return Profile(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10,
                       argc > 3 ? static_cast<unsigned>(std::max(0, std::atoi(argv[3]))) : 0u);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int width = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4000;
    const int height = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3000;
    const double angle = argc > 4 ? std::atof(argv[4]) : -11.0;
    const auto firstCpu = static_cast<std::size_t>(argc > 5 ? std::max(0, std::atoi(argv[5])) : 0);
    const unsigned cores = Ombrelic::AvailableCores();

    const FreeImageBitmap source = MakeSource(width, height);
    AdjustSettings settings;
    settings.bFlip = true;
    settings.bRotate = true;
    settings.dAngle = angle;
    settings.nCrop = 3;
    settings.dGamma = 0.66;
    settings.dBrightness = 35.0;
    settings.dContrast = -5.0;
    std::printf("source %d x %d, 24 bits; flip, rotation %.1f degrees, crop 3, tones; %d runs, "
                "%u cores\n",
                width, height, angle, runs, cores);

    const FreeImageBitmap reference = LiteralChain(source.get(), settings);
    std::vector<double> literal;
    for (int run = 0; run < runs; ++run)
        literal.push_back(Seconds([&] { LiteralChain(source.get(), settings); }));
    const double literalSeconds = OmbrelicBench::Median(literal);
    std::printf("%-34s %8.3f s\n", "literal library calls", literalSeconds);

    const auto measure = [&](const char* label, unsigned threads, bool bWorkspace, int crop) {
        AdjustSettings s = settings;
        s.nCrop = crop;
        const FreeImageBitmap expected =
            crop == settings.nCrop ? nullptr : LiteralChain(source.get(), s);
        Ombrelic::ChainWorkspace workspace;
        workspace.nThreads = threads;
        std::vector<double> times;
        int difference = 0;
        // A first copy fills the workspace, as every copy after the first of a run finds it.
        if (bWorkspace)
            workspace.scratch.Recycle(
                Ombrelic::MakeAdjustedBitmap(source.get(), false, s, workspace));
        for (int run = 0; run < runs; ++run) {
            FreeImageBitmap made;
            times.push_back(Seconds([&] {
                if (bWorkspace) {
                    made = Ombrelic::MakeAdjustedBitmap(source.get(), false, s, workspace);
                } else {
                    // One thread or all without a workspace: the plain chain with a thread count.
                    Ombrelic::ChainWorkspace fresh;
                    fresh.nThreads = threads;
                    made = Ombrelic::MakeAdjustedBitmap(source.get(), false, s, fresh);
                }
            }));
            difference =
                std::max(difference, MaxSampleDifference(made.get(), expected ? expected.get()
                                                                              : reference.get()));
            if (bWorkspace)
                workspace.scratch.Recycle(std::move(made));
        }
        const double seconds = OmbrelicBench::Median(times);
        std::printf("%-34s %8.3f s  %5.1f x faster, max difference %d\n", label, seconds,
                    literalSeconds / seconds, difference);
    };
    measure("new, 1 core", 1, false, settings.nCrop);
    measure("new, 1 core, workspace kept", 1, true, settings.nCrop);
    measure("new, all cores", 0, false, settings.nCrop);
    measure("new, all cores, workspace kept", 0, true, settings.nCrop);
    measure("new, all cores, workspace, crop 0", 0, true, 0);

    // The new chain's steps on their own, all cores, workspace kept.
    Ombrelic::ChainWorkspace workspace;
    workspace.scratch.Recycle(
        Ombrelic::PrepareWorkingBitmap(source.get(), false, true, true, angle, workspace));
    std::vector<double> rotate, crop, tone, rotateOne, rotateLibrary;
    for (int run = 0; run < runs; ++run) {
        FreeImageBitmap working;
        rotate.push_back(Seconds([&] {
            working =
                Ombrelic::PrepareWorkingBitmap(source.get(), false, true, true, angle, workspace);
        }));
        FreeImageBitmap cropped;
        crop.push_back(Seconds(
            [&] { cropped = Ombrelic::CropWorkingBitmap(std::move(working), 3, &workspace); }));
        tone.push_back(Seconds([&] { Ombrelic::ToneBitmap(cropped.get(), 0.66, 35.0, -5.0); }));
        Ombrelic::ChainWorkspace single;
        single.nThreads = 1;
        rotateOne.push_back(Seconds([&] {
            Ombrelic::PrepareWorkingBitmap(source.get(), false, true, true, angle, single);
        }));
        rotateLibrary.push_back(Seconds([&] {
            const FreeImageBitmap rotated(
                FreeImage_RotateEx(source.get(), angle, 0, 0, width * 0.5, height * 0.5, FALSE));
        }));
    }
    std::printf("steps, new chain (all cores, workspace): rotation %.3f s (one core %.3f s; "
                "FreeImage_RotateEx %.3f s), crop %.3f s, tones %.3f s\n",
                OmbrelicBench::Median(rotate), OmbrelicBench::Median(rotateOne),
                OmbrelicBench::Median(rotateLibrary), OmbrelicBench::Median(crop),
                OmbrelicBench::Median(tone));

    // The edge crop alone, of the rotated working bitmap: the library's call next to ours.
    {
        const FreeImageBitmap working =
            Ombrelic::PrepareWorkingBitmap(source.get(), false, true, true, angle);
        const FreeImageBitmap literalCrop(FreeImage_RescaleRect(
            working.get(), width, height, 3, 3, width - 3, height - 3, FILTER_CATMULLROM, 0));
        std::vector<double> library, one, all;
        int difference = 0;
        for (int run = 0; run < runs; ++run) {
            library.push_back(Seconds([&] {
                const FreeImageBitmap cropped(FreeImage_RescaleRect(working.get(), width, height, 3,
                                                                    3, width - 3, height - 3,
                                                                    FILTER_CATMULLROM, 0));
            }));
            FreeImageBitmap ours;
            one.push_back(Seconds([&] { ours = Ombrelic::EdgeCrop(working.get(), 3, 1); }));
            difference = std::max(difference, MaxSampleDifference(ours.get(), literalCrop.get()));
            all.push_back(Seconds([&] { ours = Ombrelic::EdgeCrop(working.get(), 3, 0); }));
            difference = std::max(difference, MaxSampleDifference(ours.get(), literalCrop.get()));
        }
        std::printf("edge crop 3: FreeImage_RescaleRect %.3f s, ours one core %.3f s, all cores "
                    "%.3f s, max difference %d\n",
                    OmbrelicBench::Median(library), OmbrelicBench::Median(one),
                    OmbrelicBench::Median(all), difference);
    }

    // Held to 1 and to 2 cores, as many copies side by side as cores (one thread each): wall
    // seconds per copy, literal calls next to the new chain (a workspace per copy, as kept
    // between the copies of a run).
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    for (const int nCores : {1, 2}) {
        if (!HoldToCores(allowed, nCores, firstCpu)) {
            std::printf("held to %d cores: not that many processors\n", nCores);
            continue;
        }
        std::vector<double> old, fresh;
        std::vector<Ombrelic::ChainWorkspace> workspaces(static_cast<std::size_t>(nCores));
        for (Ombrelic::ChainWorkspace& w : workspaces) {
            w.nThreads = 1;
            w.scratch.Recycle(Ombrelic::MakeAdjustedBitmap(source.get(), false, settings, w));
        }
        int difference = 0;
        for (int run = 0; run < runs; ++run) {
            old.push_back(SideBySide(nCores, [&](int) { LiteralChain(source.get(), settings); }));
            std::vector<int> differences(static_cast<std::size_t>(nCores));
            fresh.push_back(SideBySide(nCores, [&](int k) {
                Ombrelic::ChainWorkspace& w = workspaces[static_cast<std::size_t>(k)];
                FreeImageBitmap made =
                    Ombrelic::MakeAdjustedBitmap(source.get(), false, settings, w);
                differences[static_cast<std::size_t>(k)] =
                    MaxSampleDifference(made.get(), reference.get());
                w.scratch.Recycle(std::move(made));
            }));
            for (const int d : differences)
                difference = std::max(difference, d);
        }
        std::printf("held to %d core%s, %d cop%s side by side: literal %.3f s a copy, new %.3f s "
                    "a copy (%.1f x), max difference %d\n",
                    nCores, nCores == 1 ? "" : "s", nCores, nCores == 1 ? "y" : "ies",
                    OmbrelicBench::Median(old), OmbrelicBench::Median(fresh),
                    OmbrelicBench::Median(old) / OmbrelicBench::Median(fresh), difference);
    }
    sched_setaffinity(0, sizeof allowed, &allowed);
    return 0;
}
