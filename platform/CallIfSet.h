#pragma once

#include <utility>

namespace Ombrelic
{

// Calls `callback` (a std::function or anything else that tests as set) with the arguments when
// it is set; does nothing when it is empty. The runs report through callbacks a caller may leave
// out.
template <typename Callback, typename... Args> void Call(const Callback& callback, Args&&... args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

} // namespace Ombrelic
