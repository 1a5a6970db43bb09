#pragma once

#include <functional>
#include <string>

namespace Ombrelic
{

// The n-th name of a copy: "(n)" put between the title and the extension of `name` (n >= 2).
//   ("/out/trip_Clear.jpg", 2) -> "/out/trip_Clear(2).jpg"
std::string NumberedCopyName(const std::string& name, int n);

// The one naming rule of every copy: `candidate` itself unless `taken` says so, else the first
// NumberedCopyName(candidate, 2, 3, ...) that is not taken. What counts as taken is the caller's:
// a listed source or a copy of the same run for cleaned copies, any existing entry for the time
// stamped names of variants.
std::string FreeCopyName(const std::string& candidate,
                         const std::function<bool(const std::string&)>& taken);

} // namespace Ombrelic
