// An answer's byte stream, cut into pieces as the network happens to deliver it: the text
// depends only on the bytes, never on where the pieces end. Each 4096-byte block contributes
// its bytes up to its first zero.
//
// Input: a count of pieces and their lengths (one byte each, 0 meaning a long piece), then the
// stream.

#include <string>
#include <vector>

#include "support/FuzzInput.h"
#include "updatecheck/BlockTextReader.h"

namespace
{

std::string Expected(const std::string& stream)
{
    constexpr std::size_t kBlock = Ombrelic::BlockTextReader::kBlockSize;
    std::string text;
    for (std::size_t start = 0; start < stream.size(); start += kBlock) {
        const std::string block = stream.substr(start, kBlock);
        text += block.substr(0, block.find('\0'));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    std::vector<std::size_t> pieces(input.Byte() % 16);
    for (std::size_t& piece : pieces) {
        const std::uint8_t length = input.Byte();
        piece = length == 0 ? 5000 : length;
    }
    const std::string stream = input.Rest();

    std::string text;
    Ombrelic::BlockTextReader reader(text);
    std::size_t fed = 0;
    for (std::size_t piece : pieces) {
        const std::size_t take = std::min(piece, stream.size() - fed);
        reader.Feed(std::string_view(stream).substr(fed, take));
        fed += take;
    }
    reader.Feed(std::string_view(stream).substr(fed));
    reader.Finish();
    FUZZ_CHECK(text == Expected(stream));
    return 0;
}
