/*
 * Turns a JSON value into one line of ASCII by walking it recursively and appending to a single
 * string. Strings and member names are escaped here, sequence by sequence, because they may hold
 * bytes that are not UTF-8; the remaining scalars go through the library's writer. Decoding comes
 * first and escaping second, so the escaper sees either a valid code point or a single stray byte.
 */
#include "cli/CliJson.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>

namespace Ombrelic::Cli
{

namespace
{

// The code point of the well-formed UTF-8 sequence at `i` and its length, or a length of 0 when
// the byte there starts none (a lone continuation, an overlong form, a surrogate's own form, a
// value past U+10FFFF or a sequence cut short).
std::pair<std::uint32_t, std::size_t> Utf8At(std::string_view text, std::size_t i)
{
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut short fails
    // the checks below without reading outside the text.
    const auto at = [&](std::size_t k) -> unsigned {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    const auto continues = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(k) >= low && at(k) <= high;
    };
    const unsigned lead = at(0);
    if (lead < 0x80)
        return {lead, 1};
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms. Example: C3
    // A9 gives (3 << 6) | 0x29 = U+00E9.
    if (lead >= 0xC2 && lead <= 0xDF && continues(1))
        return {((lead & 0x1Fu) << 6) | (at(1) & 0x3Fu), 2};
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        if (continues(1, low, high) && continues(2))
            return {((lead & 0x0Fu) << 12) | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu), 3};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 a second byte below 90 would be an overlong form; after F4 one above 8F would
        // pass U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        if (continues(1, low, high) && continues(2) && continues(3))
            return {((lead & 0x07u) << 18) | ((at(1) & 0x3Fu) << 12) | ((at(2) & 0x3Fu) << 6) |
                        (at(3) & 0x3Fu),
                    4};
    }
    return {0, 0};
}

void AppendUnit(std::string& out, std::uint32_t unit)
{
    // Holds the backslash, the u, four digits and the closing zero, seven bytes in all. The unit
    // must therefore not exceed 0xFFFF; larger code points are split by the caller.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    out += escape;
}

void AppendString(std::string& out, std::string_view text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = Utf8At(text, i);
        if (length == 0) {
            // A byte that is no UTF-8: U+DC80..U+DCFF, as os.fsdecode gives it.
            AppendUnit(out, 0xDC00u + static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        i += length;
        switch (code) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (code < 0x20 || code >= 0x80) {
                if (code >= 0x10000) {
                    AppendUnit(out, 0xD800u + ((code - 0x10000u) >> 10));
                    AppendUnit(out, 0xDC00u + ((code - 0x10000u) & 0x3FFu));
                } else {
                    AppendUnit(out, code);
                }
            } else {
                out += static_cast<char>(code);
            }
        }
    }
    out += '"';
}

// Numbers, true, false and null as the library writes them.
std::string ScalarText(const Json::Value& value)
{
    // Built on the first call and reused afterwards. The empty indentation keeps the writer from
    // adding line breaks.
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    std::ostringstream text;
    writer->write(value, &text);
    return text.str();
}

void AppendValue(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        AppendString(out, std::string_view(begin, static_cast<std::size_t>(end - begin)));
        return;
    }
    case Json::arrayValue: {
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendValue(out, value[i]);
        }
        out += ']';
        return;
    }
    case Json::objectValue: {
        out += '{';
        bool bFirst = true;
        for (const std::string& name : value.getMemberNames()) {
            if (!bFirst)
                out += ',';
            bFirst = false;
            AppendString(out, name);
            out += ':';
            AppendValue(out, value[name]);
        }
        out += '}';
        return;
    }
    default:
        out += ScalarText(value);
    }
}

} // namespace

std::string JsonLine(const Json::Value& value)
{
    std::string line;
    AppendValue(line, value);
    return line;
}

Json::Value TextOrNull(const std::string& text)
{
    return text.empty() ? Json::Value() : Json::Value(text);
}

} // namespace Ombrelic::Cli
