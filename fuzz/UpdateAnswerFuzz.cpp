// An update server's answer, as whoever answers at the update address could send it: any bytes
// give a yes or no, and a published version equal to the own one is never an update.
//
// Input: the own version text up to a zero byte, then the answer.

#include <string>

#include "support/FuzzInput.h"
#include "updatecheck/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    const std::string ownVersion = input.UpToZero();
    const std::string answer = input.Rest();
    const int result = Ombrelic::CompareUpdateAnswer(answer, ownVersion);
    FUZZ_CHECK(result == 0 || result == 1);
    // A version text of the program's form ("1.0.0.5"), published in an answer of the expected
    // form, means no update.
    if (ownVersion.find_first_not_of("0123456789.") == std::string::npos)
        FUZZ_CHECK(
            Ombrelic::CompareUpdateAnswer("<A><VER>" + ownVersion + "</VER></A>", ownVersion) == 0);
    return 0;
}
