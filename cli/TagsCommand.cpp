#include "cli/TagsCommand.h"

#include "cli/CliJson.h"
#include "cli/DecodeRefusal.h"
#include "cli/TerminalText.h"
#include "model/ImageListStore.h"

namespace Ombrelic::Cli
{

namespace
{

// A tag's text on one line: a value may hold line breaks or tabs (a user comment, say), which
// would break the one-row-per-line output. JSON output keeps the text as it is.
std::string OnOneLine(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return text;
}

} // namespace

int RunTags(const TagsOptions& options, ImageDecoder& decoder, CliOutput& output)
{
    ImageListStore store(decoder);
    if (!store.AddImageFile(FileNameOfPath(options.file), options.file)) {
        output.Error(ShortText(options.file) + ": " +
                     DecodeRefusalReason(options.file, decoder.RefusalCause()));
        return 1;
    }
    const _IMAGELIST& record = store.GetAt(0);
    if (!options.bJson) {
        for (const MetaTagRow& row : record.exifRows)
            output.Line(OnOneLine(row.strKey) + "\t" + OnOneLine(row.strValue));
        return 0;
    }
    Json::Value tags(Json::arrayValue);
    for (const MetaTagRow& row : record.exifRows) {
        Json::Value tag(Json::objectValue);
        tag["key"] = row.strKey;
        tag["value"] = row.strValue;
        tags.append(tag);
    }
    Json::Value line(Json::objectValue);
    line["source"] = options.file;
    line["had_metadata"] = record.bMetaTag != 0;
    line["tags"] = tags;
    output.Line(JsonLine(line));
    return 0;
}

} // namespace Ombrelic::Cli
