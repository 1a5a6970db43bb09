/*
 * Turns a user's file name pattern into pieces once, then renders those pieces for each copy and
 * looks for a path that is not taken. Parsing checks the whole text first, so rendering has no
 * error path. A rendered name is cut into folder, title, suffix and extension, and the path search
 * builds its candidates from these. That search tries the plain name first and turns to
 * time-stamped ones only when it is taken.
 */
#include "CopyNameTemplate.h"

#include <cstring>

namespace Ombrelic
{

namespace
{

// The problem may be null when a caller wants only the answer. A successful parse never comes
// here, so it leaves the caller's string as it was.
bool Refuse(std::string* problem, std::string text)
{
    if (problem != nullptr)
        *problem = std::move(text);
    return false;
}

} // namespace

// Scans byte by byte, gathering plain characters in one literal until a field or the end of the
// text closes it. "a{{{k}" gives the text "a{" and then a number piece.
std::optional<CopyNameTemplate> CopyNameTemplate::Parse(std::string_view text, std::string* problem)
{
    CopyNameTemplate result;
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty())
            result.m_pieces.push_back({Kind::Text, std::move(literal), 0});
        // A moved-from string has an unspecified value, so it is cleared before the next literal
        // is gathered in it.
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '/' inside braces does not reach this test, but it is refused all the same, since no
        // known field contains one.
        if (c == '/' || c == '\0') {
            Refuse(problem, c == '/' ? "a name cannot hold '/'" : "a name cannot hold a NUL");
            return std::nullopt;
        }
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                literal += '}';
                ++i;
                continue;
            }
            Refuse(problem, "a lone '}' (write '}}' for the brace itself)");
            return std::nullopt;
        }
        if (c != '{') {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            literal += '{';
            ++i;
            continue;
        }
        // The first '}' ends the field, even when another follows: "{k}}}" is the number and then
        // a literal brace, while "{k}}" is refused for its lone second brace.
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) {
            Refuse(problem, "the field at " + std::to_string(i + 1) + " is not closed");
            return std::nullopt;
        }
        const std::string_view field = text.substr(i + 1, close - i - 1);
        Piece piece;
        if (field == "title") {
            piece.kind = Kind::Title;
        } else if (field == "ext") {
            piece.kind = Kind::Extension;
        } else if (field == "k") {
            piece.kind = Kind::Number;
        } else if (field.size() == 4 && field.substr(0, 3) == "k:0" && field[3] >= '1' &&
                   field[3] <= '9') {
            piece.kind = Kind::Number;
            piece.nWidth = field[3] - '0';
        } else if (field == "seed") {
            piece.kind = Kind::Seed;
        } else if (field == "date") {
            piece.kind = Kind::Date;
        } else {
            Refuse(problem, "unknown field {" + std::string(field) +
                                "} (known: {title} {ext} {k} {k:03} {seed} {date})");
            return std::nullopt;
        }
        // The text gathered before the field must go in first, or the pieces would be out of
        // order.
        flush();
        result.m_pieces.push_back(std::move(piece));
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    flush();
    if (result.m_pieces.empty()) {
        Refuse(problem, "the name is empty");
        return std::nullopt;
    }
    // A name of dots alone is no file name.
    const std::string sample = result.Render({"t", ".e", 1, 0, "d"});
    // Each field has a sample value with a character other than a dot, so only literal text such
    // as ".." is refused here; "{ext}" alone passes as ".e".
    if (sample.find_first_not_of('.') == std::string::npos) {
        Refuse(problem, "\"" + sample + "\" is no file name");
        return std::nullopt;
    }
    return result;
}

// Renders the pieces from first up to but not including last, so that Split can render what stands
// before and after the title separately.
std::string CopyNameTemplate::RenderPieces(const Fields& fields, std::size_t first,
                                           std::size_t last) const
{
    std::string name;
    for (std::size_t i = first; i < last; ++i) {
        const Piece& piece = m_pieces[i];
        switch (piece.kind) {
        case Kind::Text:
            name += piece.text;
            break;
        case Kind::Title:
            name += fields.title;
            break;
        case Kind::Extension:
            name += fields.extension;
            break;
        case Kind::Number: {
            const std::string number = std::to_string(fields.k);
            // The width is a minimum: with {k:03}, 7 becomes "007" and 1234 stays whole.
            if (number.size() < static_cast<std::size_t>(piece.nWidth))
                name += std::string(static_cast<std::size_t>(piece.nWidth) - number.size(), '0');
            name += number;
            break;
        }
        case Kind::Seed:
            name += std::to_string(fields.seed);
            break;
        case Kind::Date:
            name += fields.date;
            break;
        }
    }
    return name;
}

std::string CopyNameTemplate::Render(const Fields& fields) const
{
    return RenderPieces(fields, 0, m_pieces.size());
}

// Only the first title piece becomes the title; a later one is rendered into the rest. For
// "a_{title}_{k}{ext}" with title "x", k 2, extension ".jpg" and folder "d/", the prefix is "a_"
// and the rest "_2.jpg", giving folder "d/a_", title "x", suffix "_2", extension ".jpg" and
// nPrefix 2.
CopyNameTemplate::Parts CopyNameTemplate::Split(const Fields& fields,
                                                const std::string& folder) const
{
    std::size_t title = 0;
    while (title < m_pieces.size() && m_pieces[title].kind != Kind::Title)
        ++title;
    Parts result;
    std::string prefix;
    std::string rest;
    if (title < m_pieces.size()) {
        prefix = RenderPieces(fields, 0, title);
        result.parts.title = fields.title;
        rest = RenderPieces(fields, title + 1, m_pieces.size());
    } else {
        rest = Render(fields);
    }
    // The title is not part of the rest, so dots within it are never taken for the start of an
    // extension.
    const std::size_t dot = rest.rfind('.');
    // Without a title the name before its extension gives way; a leading dot is no extension.
    const bool bExtension = dot != std::string::npos && (title < m_pieces.size() || dot > 0);
    const std::string stem = bExtension ? rest.substr(0, dot) : rest;
    result.parts.extension = bExtension ? rest.substr(dot) : std::string();
    if (title < m_pieces.size())
        result.parts.suffix = stem;
    else
        result.parts.title = stem;
    result.parts.folder = folder + prefix;
    result.nPrefix = prefix.size();
    return result;
}

bool CopyNameTemplate::HasTitle() const
{
    for (const Piece& piece : m_pieces)
        if (piece.kind == Kind::Title)
            return true;
    return false;
}

bool CopyNameTemplate::HasNumber() const
{
    for (const Piece& piece : m_pieces)
        if (piece.kind == Kind::Number)
            return true;
    return false;
}

// Only the extension's length is used; the path's end is not compared with it. The minimum keeps
// the unsigned subtraction from wrapping when the extension is longer than the path. An empty
// extension simply appends the companion.
std::string CompanionPath(const std::string& path, const std::string& extension,
                          const std::string& companion)
{
    return path.substr(0, path.size() - std::min(extension.size(), path.size())) + companion;
}

ChosenName ChooseTemplateName(const CopyNameTemplate& name, const CopyNameTemplate::Fields& fields,
                              const std::string& strFolder, const AdjustClock& clock,
                              const std::vector<std::string>& companions)
{
    const CopyNameTemplate::Parts split = name.Split(fields, strFolder + "/");
    const std::size_t folderMax = FolderNameMax(strFolder);
    // Checked before the subtraction below, which is unsigned and would wrap. Equality is refused
    // too, as it would leave no byte for the rest of the name.
    if (split.nPrefix >= folderMax)
        return {{}, false, "no name for the copy fits the folder " + strFolder};
    const std::size_t nameMax = folderMax - split.nPrefix;
    const std::string extension = split.parts.extension;
    // The first result that is not free decides, whether taken or failed, so companions are looked
    // at only while everything before them is free.
    const auto probe = [&](const std::string& path) {
        NameProbe found = ProbeAnyEntry(path);
        for (const std::string& companion : companions) {
            if (found.use != NameProbe::Use::Free)
                break;
            found = ProbeAnyEntry(CompanionPath(path, extension, companion));
        }
        return found;
    };
    // The plain name alone; a taken one goes straight to the time-stamped names.
    const std::string first = CopyNamePath(split.parts, 1, nameMax);
    if (!first.empty()) {
        const NameProbe found = probe(first);
        ChosenName chosen;
        if (found.use == NameProbe::Use::Free)
            chosen.path = first;
        if (found.use == NameProbe::Use::Failed)
            chosen.reason = "no name for the copy: " + first + ": " + std::strerror(found.error);
        // Free returns the path and a failed probe returns its reason; only a taken name goes on
        // to the time-stamped ones.
        if (found.use != NameProbe::Use::Taken)
            return chosen;
    }
    CopyNameParts timed = split.parts;
    // Added to the suffix, the time stays ahead of the extension, also for a template without a
    // title, whose suffix is empty until here.
    timed.suffix += "_" + FormatAdjustTime(NowFrom(clock));
    // The same probe is handed on, so a time-stamped name is also tested together with its
    // companions.
    return FreeCopyName(timed, nameMax, probe);
}

} // namespace Ombrelic
