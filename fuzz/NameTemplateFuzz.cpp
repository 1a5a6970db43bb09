// A --name template, any bytes, with fields from the rest of the input: a template that is taken
// names one file (no '/', no NUL), its parts add up to the name, and the fields land in it.

#include "adjust/CopyNameTemplate.h"
#include "support/FuzzInput.h"

using namespace Ombrelic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OmbrelicFuzz::FuzzInput input(data, size);
    const std::string text = input.UpToZero();
    std::string problem;
    const std::optional<CopyNameTemplate> name = CopyNameTemplate::Parse(text, &problem);
    if (!name) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    CopyNameTemplate::Fields fields;
    fields.k = input.Short();
    fields.seed = input.Short();
    fields.title = input.UpToZero();
    fields.extension = input.UpToZero();
    fields.date = input.UpToZero();
    for (std::string* field : {&fields.title, &fields.extension, &fields.date})
        for (char& c : *field)
            if (c == '/')
                c = '_';
    const std::string rendered = name->Render(fields);
    FUZZ_CHECK(rendered.find('/') == std::string::npos);
    const CopyNameTemplate::Parts split = name->Split(fields, "");
    FUZZ_CHECK(split.parts.folder.size() == split.nPrefix);
    FUZZ_CHECK(split.parts.folder + split.parts.title + split.parts.suffix +
                   split.parts.extension ==
               rendered);
    if (name->HasTitle())
        FUZZ_CHECK(rendered.find(fields.title) != std::string::npos);
    if (name->HasNumber())
        FUZZ_CHECK(rendered.find(std::to_string(fields.k)) != std::string::npos);
    return 0;
}
