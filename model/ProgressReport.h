#pragma once

#include <functional>

namespace Ombrelic
{

// How a run shows how far it is: the progress window of a page, or a bar in the terminal. Each
// is called on the run's thread; an empty one is skipped. The runs' callbacks carry one of these
// beside what only their own run reports.
struct ProgressReport {
    std::function<void()> show;             // centre and show the progress window
    std::function<void(int nMax)> setRange; // progress range 0 .. nMax
    std::function<void(int nPos)> setPos;   // progress position
    std::function<void()> hide;             // hide the progress window
};

} // namespace Ombrelic
