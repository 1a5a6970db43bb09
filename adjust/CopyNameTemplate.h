#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adjust/AdjustClock.h"
#include "imageio/FreeCopyName.h"

namespace Ombrelic
{

// The file names of batch copies made from a template the user gives. A template is the whole
// file name with fields in braces:
//   {title}  the source's title (CFileNameParts)     {ext}   its extension with the dot
//   {k}      the copy's number, 1 .. copies           {k:0N}  the same, zero-padded to N (1 .. 9)
//   {seed}   the run's seed                           {date}  the run's date, "%Y%m%d"
// "{{" and "}}" stand for the braces themselves. The batch's own names are the template
// kBatchNameTemplate.
inline constexpr char kBatchNameTemplate[] = "{title}_Adjust_Auto{k}{ext}";

class CopyNameTemplate
{
  public:
    // The template of the text, or nothing and the reason: an unknown or unclosed field, a lone
    // brace, a '/' or a NUL (it names a file, not a path), or a text of no name at all.
    static std::optional<CopyNameTemplate> Parse(std::string_view text, std::string* problem);

    // What the fields stand for in one copy's name.
    struct Fields {
        std::string title;
        std::string extension; // with its dot, or empty
        int k = 1;
        std::uint32_t seed = 0;
        std::string date;
    };

    // The whole file name.
    std::string Render(const Fields& fields) const;

    // The name in the parts the naming rule works with, in `folder` (which ends in '/' or is
    // empty): what comes before the title goes with the folder (nPrefix bytes of it), the title
    // gives way when the name is too long, and the extension is the rendered name's from its
    // last dot after the title.
    struct Parts {
        CopyNameParts parts;
        std::size_t nPrefix = 0;
    };
    Parts Split(const Fields& fields, const std::string& folder) const;

    bool HasTitle() const;
    bool HasNumber() const; // {k} or {k:0N}

  private:
    enum class Kind { Text, Title, Extension, Number, Seed, Date };
    struct Piece {
        Kind kind = Kind::Text;
        std::string text;
        int nWidth = 0; // zero-padding of a number
    };
    std::string RenderPieces(const Fields& fields, std::size_t first, std::size_t last) const;

    std::vector<Piece> m_pieces;
};

// The name to write for a copy named by the template in strFolder, by the batch's naming rule
// (ChooseAdjustFileName): the template's name unless an entry of that name exists, else the
// same with "_" and the time of `clock` before the extension, numbered "(2)", "(3)", ... while
// that is taken too. A name counts as taken also when one of its companions is (the name with
// its extension replaced by each of `companions`, such as ".txt" for a label beside the copy).
ChosenName ChooseTemplateName(const CopyNameTemplate& name, const CopyNameTemplate::Fields& fields,
                              const std::string& strFolder, const AdjustClock& clock,
                              const std::vector<std::string>& companions = {});

// The path of a copy's companion: `path` with its extension `extension` (the end of the path,
// possibly empty) replaced by `companion`.
std::string CompanionPath(const std::string& path, const std::string& extension,
                          const std::string& companion);

} // namespace Ombrelic
