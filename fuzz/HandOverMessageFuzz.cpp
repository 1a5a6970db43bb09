// What a second start sends the running program, any bytes: whatever is taken as a message
// says the same once written again, and nothing larger than the bound is taken.

#include <optional>

#include <QByteArray>

#include "app/HandOverMessage.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<HandOverMessage> message = DecodeHandOver(bytes);
    if (!message)
        return 0;
    FUZZ_CHECK(bytes.size() <= kMaxHandOverBytes);
    const std::optional<HandOverMessage> again = DecodeHandOver(EncodeHandOver(*message));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->files == message->files);
    FUZZ_CHECK(again->activationToken == message->activationToken);
    for (const QString& file : message->files)
        FUZZ_CHECK(!file.isEmpty());
    return 0;
}
