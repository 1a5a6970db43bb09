#pragma once

namespace Ombrelic
{

// Where the pictures of the search come from. The service asks that whoever shows its results
// says so; the search page shows this line under its list and `ombrelic-cli search` prints it.
inline constexpr char kSearchServiceCredit[] = "이미지 제공: Pixabay (https://pixabay.com/)";

} // namespace Ombrelic
