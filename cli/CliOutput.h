#pragma once

#include <ostream>
#include <string>

namespace Ombrelic::Cli
{

// Where a command's results, messages and progress go. Results are lines on `out` (one per
// file or copy, or one JSON object per line); messages go to `err` with the program's name in
// front. The progress bar is drawn on `err` only when asked for (the program asks when stderr is
// a terminal and --quiet is not given); a result line written while the bar shows first takes
// the bar away and then draws it again below, so the two never share a line.
class CliOutput
{
  public:
    CliOutput(std::ostream& out, std::ostream& err, bool bProgress);
    ~CliOutput();
    CliOutput(const CliOutput&) = delete;
    CliOutput& operator=(const CliOutput&) = delete;

    // One result line, flushed at once so that a script reading a pipe sees it.
    void Line(const std::string& text);
    // "ombrelic-cli: " + text, on stderr, with its controls escaped (TerminalText).
    void Error(const std::string& text);
    // A line on stderr as it stands, for what a reader of the results should know but a script
    // reading them should not have to skip.
    void Note(const std::string& text);

    // A bar for a run over nTotal items; Advance sets how many are done; End takes it away.
    void ProgressBegin(const std::string& label, int nTotal);
    void ProgressAdvance(int nDone);
    void ProgressEnd();

    bool ShowsProgress() const { return m_bProgress; }

  private:
    void DrawBar();
    void EraseBar();

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_bProgress;
    bool m_bBarShown = false;
    std::string m_label;
    int m_nTotal = 0;
    int m_nDone = 0;
};

// The bar's text for nDone of nTotal items: "label [#####-----] 3/6", 30 cells wide.
std::string ProgressBarText(const std::string& label, int nDone, int nTotal);

} // namespace Ombrelic::Cli
