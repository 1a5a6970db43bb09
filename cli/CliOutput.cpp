/*
 * Keeps result lines, messages and a progress bar from mixing on one terminal. Each writer erases
 * a visible bar, writes and flushes its line, then redraws the bar from the stored label and
 * counts. m_bBarShown tells whether there is a bar to erase.
 */
#include "cli/CliOutput.h"

#include <algorithm>

#include "cli/TerminalText.h"

namespace Ombrelic::Cli
{

namespace
{

constexpr int kBarCells = 30;
// Back to the start of the line and clear it (a terminal's control sequence).
constexpr char kEraseLine[] = "\r\033[K";

} // namespace

std::string ProgressBarText(const std::string& label, int nDone, int nTotal)
{
    const int total = std::max(nTotal, 0);
    // std::clamp needs its lower bound not above the upper one, which is why the total is raised
    // to 0 first.
    const int done = std::clamp(nDone, 0, total);
    // An empty run shows a full bar. Example: 3 of 6 gives 3 * 30 / 6 = 15 filled cells.
    const int filled = total == 0 ? kBarCells : done * kBarCells / total;
    return label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarCells - filled), '-') + "] " +
           std::to_string(done) + "/" + std::to_string(total);
}

CliOutput::CliOutput(std::ostream& out, std::ostream& err, bool bProgress)
    : m_out(out), m_err(err), m_bProgress(bProgress)
{
}

CliOutput::~CliOutput()
{
    EraseBar();
}

void CliOutput::Line(const std::string& text)
{
    // Must be read before EraseBar, which clears the flag.
    const bool bWasShown = m_bBarShown;
    EraseBar();
    m_out << text << '\n';
    m_out.flush();
    if (bWasShown)
        DrawBar();
}

void CliOutput::Error(const std::string& text)
{
    const bool bWasShown = m_bBarShown;
    EraseBar();
    m_err << "ombrelic-cli: " << TerminalText(text) << '\n';
    m_err.flush();
    if (bWasShown)
        DrawBar();
}

void CliOutput::Note(const std::string& text)
{
    const bool bWasShown = m_bBarShown;
    EraseBar();
    m_err << text << '\n';
    m_err.flush();
    if (bWasShown)
        DrawBar();
}

void CliOutput::ProgressBegin(const std::string& label, int nTotal)
{
    m_label = label;
    m_nTotal = nTotal;
    m_nDone = 0;
    DrawBar();
}

void CliOutput::ProgressAdvance(int nDone)
{
    // Takes the count so far, not an increment.
    m_nDone = nDone;
    DrawBar();
}

void CliOutput::ProgressEnd()
{
    EraseBar();
}

void CliOutput::DrawBar()
{
    // Without progress the flag stays false, so EraseBar writes no control sequence either.
    if (!m_bProgress)
        return;
    m_err << kEraseLine << ProgressBarText(m_label, m_nDone, m_nTotal);
    m_err.flush();
    m_bBarShown = true;
}

void CliOutput::EraseBar()
{
    if (!m_bBarShown)
        return;
    m_err << kEraseLine;
    m_err.flush();
    m_bBarShown = false;
}

} // namespace Ombrelic::Cli
