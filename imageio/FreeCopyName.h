#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Ombrelic
{

// The longest file name (one path component, in bytes) the folder takes: pathconf's
// _PC_NAME_MAX, or 255 where the folder does not say (it may not exist yet).
std::size_t FolderNameMax(const std::string& folder);

// `title` + `tail`, the title cut short at a UTF-8 character boundary so that the whole name
// fits `nameMax` bytes (a title that is not UTF-8 there is cut at the limit); empty when not even
// one character of the title fits beside the tail.
//   ("한글", "_Clear.jpg", 13) -> "한_Clear.jpg"  (a character is never split)
std::string FitFileName(std::string_view title, std::string_view tail, std::size_t nameMax);

// A copy's name in its parts. The source's title is what gives way when the name is too long;
// what the copy adds to it and the extension are kept whole.
struct CopyNameParts {
    std::string folder;    // up to and including the last '/', or empty
    std::string title;     // the source's title
    std::string suffix;    // what the copy adds to the title ("_Clear")
    std::string extension; // with its dot, or empty
};

// The n-th name of a copy, its file name fitted to nameMax (FitFileName): n = 1 is the plain
// name, n >= 2 puts "(n)" before the extension; empty when no title fits.
//   ({"/out/", "trip", "_Clear", ".jpg"}, 2, 255) -> "/out/trip_Clear(2).jpg"
std::string CopyNamePath(const CopyNameParts& parts, int n, std::size_t nameMax);

// The n-th name of a copy: "(n)" put between the title and the extension of `name` (n >= 2),
// with no cut.
//   ("/out/trip_Clear.jpg", 2) -> "/out/trip_Clear(2).jpg"
std::string NumberedCopyName(const std::string& name, int n);

// What a probe found under a name.
struct NameProbe {
    enum class Use {
        Free,    // nothing of that name
        Replace, // a file the copy may replace (a copy left by an earlier run)
        Taken,   // an entry the copy must keep clear of
        Failed,  // the name could not be looked at; `error` says why
    };
    Use use = Use::Free;
    int error = 0; // the errno of a failed probe
};

// A name chosen for a copy, or the reason there is none.
struct ChosenName {
    std::string path;      // empty when refused
    bool bReplace = false; // the entry at `path` is to be replaced
    std::string reason;    // why no name was found, when refused

    explicit operator bool() const { return !path.empty(); }
};

// The most names one search looks at: the plain name, then "(2)" up to this number.
constexpr int kMaxCopyNumber = 9999;

// The one naming rule of every copy: the plain name (CopyNamePath n = 1) unless the probe finds
// it taken, else the first numbered one that is not. The search ends with a refusal, and its
// reason, when a probe fails (anything but "not there", such as a name the system refuses), when
// no title fits the folder's limit, or past kMaxCopyNumber. What counts as taken is the caller's:
// a listed source or a copy of the same run for cleaned copies, any existing entry for variants.
ChosenName FreeCopyName(const CopyNameParts& parts, std::size_t nameMax,
                        const std::function<NameProbe(const std::string&)>& probe);

// A probe of any entry: free when the system says it is not there, taken when anything is
// (a folder or a dangling link as well), failed on any other error.
NameProbe ProbeAnyEntry(const std::string& path);

} // namespace Ombrelic
