#pragma once

#include <string>

#include "cli/CliOutput.h"
#include "model/ImageDecoder.h"

namespace Ombrelic::Cli
{

// `ombrelic-cli tags [--json] FILE`
struct TagsOptions {
    std::string file;
    bool bJson = false;
};

// The EXIF rows of the metadata page's tag list for one file, as the page shows them: one
// "key<TAB>value" line per row, main EXIF tags first, then EXIF tags. With --json one object:
// {"source", "had_metadata", "tags": [{"key", "value"}...]}. 0 when the file was read, 1 when
// the decoder refused it.
int RunTags(const TagsOptions& options, ImageDecoder& decoder, CliOutput& output);

} // namespace Ombrelic::Cli
