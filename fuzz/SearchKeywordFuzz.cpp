// Typed keywords, any bytes: the query carries only unreserved characters and %XX escapes,
// which give back exactly the keyword, so nothing typed can change the request.

#include <cctype>
#include <string>

#include "imagedown/SearchKeyword.h"
#include "support/FuzzInput.h"

namespace
{

bool Unreserved(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // lower-case digits are not what the encoding writes
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string keyword(reinterpret_cast<const char*>(data), size);
    const std::string encoded = Ombrelic::EncodeSearchKeyword(keyword);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            FUZZ_CHECK(Unreserved(encoded[i]));
            decoded += encoded[i];
            continue;
        }
        FUZZ_CHECK(i + 2 < encoded.size());
        const int high = HexValue(encoded[i + 1]);
        const int low = HexValue(encoded[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0);
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    FUZZ_CHECK(decoded == keyword);

    Ombrelic::DeploymentSettings settings;
    settings.apiKey = "key";
    const std::string url = Ombrelic::BuildSearchUrl(settings, keyword, 1);
    FUZZ_CHECK(url.find(encoded) != std::string::npos);
    Ombrelic::IsSearchKeywordLongEnough(keyword);
    return 0;
}
