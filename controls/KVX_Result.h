#pragma once

#include <cstdint>

namespace KVX
{

// Result codes of the kit's operations that report more than success: 0 is success, the
// failures are negative and keep the values callers of this kit have always compared against.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

} // namespace KVX
