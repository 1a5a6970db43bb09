#include "platform/Cp949Text.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <new>

namespace Ombrelic
{

namespace
{

struct IconvDeleter {
    using pointer = iconv_t;
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
};

} // namespace

std::string Cp949ToUtf8(std::string_view bytes)
{
    const iconv_t opened = iconv_open("UTF-8", "CP949");
    if (opened == reinterpret_cast<iconv_t>(-1))
        throw std::bad_alloc(); // glibc always has CP949; only a lack of memory gets here
    const std::unique_ptr<void, IconvDeleter> descriptor(opened);

    std::string text;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char block[4096];
    while (inLeft > 0) {
        char* out = block;
        std::size_t outLeft = sizeof block;
        const std::size_t done = iconv(opened, &in, &inLeft, &out, &outLeft);
        text.append(block, static_cast<std::size_t>(out - block));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: one byte that starts no character here; skip it and go on.
        text += '?';
        ++in;
        --inLeft;
    }
    return text;
}

} // namespace Ombrelic
