#include "res/DialogTemplate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <utility>

namespace Ombrelic
{

namespace
{

// Both name lookups scan this one list, so a new kind needs a row here, and a larger array size,
// before a table can use its word.
constexpr std::array<std::pair<DialogControlKind, std::string_view>, 12> kKindNames{{
    {DialogControlKind::Button, "button"},
    {DialogControlKind::DefaultButton, "defbutton"},
    {DialogControlKind::CheckBox, "checkbox"},
    {DialogControlKind::GroupBox, "groupbox"},
    {DialogControlKind::Static, "static"},
    {DialogControlKind::Icon, "icon"},
    {DialogControlKind::Edit, "edit"},
    {DialogControlKind::ListView, "listview"},
    {DialogControlKind::Progress, "progress"},
    {DialogControlKind::Tab, "tab"},
    {DialogControlKind::Slider, "slider"},
    {DialogControlKind::ComboBox, "combobox"},
}};

// Empty fields are kept: two tabs in a row give an empty field between them, and a line without
// tabs gives one field. The callers' exact field counts and fields[0] rely on this. The views
// point into the line and are valid only as long as its text.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// Accepts a whole decimal number with an optional minus sign and nothing else. "12a" fails because
// the conversion stops before the end, " 12" and "+12" because it cannot start, and a number too
// large for int through the error code.
std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Empty words are dropped, so "readonly,,border" gives two styles and an empty field gives none.
// Blanks are not trimmed: "a, b" yields " b", which HasStyle("b") does not match.
std::vector<std::string> SplitStyles(std::string_view text)
{
    std::vector<std::string> styles;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start)
            styles.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return styles;
}

bool Contains(const std::vector<std::string>& styles, std::string_view style)
{
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

std::optional<DialogTemplate> ParseHeader(const std::vector<std::string_view>& f)
{
    // Seven counts the leading word "template" too, so an empty title or style list still needs
    // its tab.
    if (f.size() != 7)
        return std::nullopt;
    const auto id = ParseInt(f[1]);
    const auto width = ParseInt(f[2]);
    const auto height = ParseInt(f[3]);
    const auto pointSize = ParseInt(f[4]);
    // An unknown point size is refused here because the unit conversions would otherwise turn
    // every length of the dialog into 0 pixels. The dialog itself needs a positive size, whereas a
    // control may be 0 wide or high.
    if (!id || !width || !height || !pointSize || *width <= 0 || *height <= 0 ||
        !BaseUnitsForPointSize(*pointSize))
        return std::nullopt;
    DialogTemplate dialog;
    dialog.id = *id;
    dialog.width = *width;
    dialog.height = *height;
    dialog.pointSize = *pointSize;
    dialog.title = std::string(f[5]);
    dialog.styles = SplitStyles(f[6]);
    return dialog;
}

constexpr std::size_t kControlFields = 9;
constexpr std::size_t kStripFields = 5;

// The strip fields of a button row: bitmap id, then the pixel rectangle.
std::optional<ButtonStrip> ParseStrip(const std::vector<std::string_view>& f, std::size_t first)
{
    const auto bitmapId = ParseInt(f[first]);
    const auto x = ParseInt(f[first + 1]);
    const auto y = ParseInt(f[first + 2]);
    const auto width = ParseInt(f[first + 3]);
    const auto height = ParseInt(f[first + 4]);
    if (!bitmapId || !x || !y || !width || !height || *bitmapId < 1 || *width < 0 || *height < 0)
        return std::nullopt;
    return ButtonStrip{*bitmapId, PixelRect{*x, *y, *width, *height}};
}

std::optional<DialogControl> ParseControl(const std::vector<std::string_view>& f)
{
    if (f.size() != kControlFields && f.size() != kControlFields + kStripFields)
        return std::nullopt;
    const auto id = ParseInt(f[1]);
    const auto kind = ControlKindFromName(f[2]);
    const auto x = ParseInt(f[4]);
    const auto y = ParseInt(f[5]);
    const auto width = ParseInt(f[6]);
    const auto height = ParseInt(f[7]);
    if (!id || !kind || !x || !y || !width || !height || *width < 0 || *height < 0)
        return std::nullopt;
    DialogControl control;
    control.id = *id;
    control.kind = *kind;
    control.text = std::string(f[3]);
    control.x = *x;
    control.y = *y;
    control.width = *width;
    control.height = *height;
    control.styles = SplitStyles(f[8]);
    if (f.size() == kControlFields)
        return control;
    const bool bPushButton = control.kind == DialogControlKind::Button ||
                             control.kind == DialogControlKind::DefaultButton;
    control.strip = ParseStrip(f, kControlFields);
    if (!bPushButton || !control.strip)
        return std::nullopt;
    return control;
}

} // namespace

std::string_view ControlKindName(DialogControlKind kind)
{
    for (const auto& [k, name] : kKindNames)
        if (k == kind)
            return name;
    return {};
}

std::optional<DialogControlKind> ControlKindFromName(std::string_view name)
{
    for (const auto& [kind, n] : kKindNames)
        if (n == name)
            return kind;
    return std::nullopt;
}

bool DialogControl::HasStyle(std::string_view style) const
{
    return Contains(styles, style);
}

bool DialogTemplate::HasStyle(std::string_view style) const
{
    return Contains(styles, style);
}

// Gives the first match, so -1 finds the first unnamed static. The pointer goes into the controls
// vector and is lost when that vector changes or the template is destroyed.
const DialogControl* DialogTemplate::FindControl(int controlId) const
{
    for (const DialogControl& control : controls)
        if (control.id == controlId)
            return &control;
    return nullptr;
}

PixelRect DialogTemplate::SizeInPixels() const
{
    return MapDialogRect(0, 0, width, height, pointSize);
}

PixelRect DialogTemplate::ControlRectInPixels(const DialogControl& control) const
{
    return MapDialogRect(control.x, control.y, control.width, control.height, pointSize);
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view table)
{
    std::optional<DialogTemplate> dialog;
    std::set<int> ids;
    std::size_t start = 0;
    while (start < table.size()) {
        // Taking the table's end when no newline is left lets the last line go without one.
        const std::size_t newline = std::min(table.find('\n', start), table.size());
        std::string_view line = table.substr(start, newline - start);
        start = newline + 1;
        // The carriage return has to go before the split, or it would stick to the last style word
        // and also keep a blank line from being empty.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only a line with no characters at all is blank here. One made of spaces reaches the
        // split and fails as an unknown word.
        if (line.empty() || line.front() == '#')
            continue;

        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields[0] == "template") {
            if (dialog)
                return std::nullopt;
            dialog = ParseHeader(fields);
            if (!dialog)
                return std::nullopt;
        } else if (fields[0] == "control") {
            if (!dialog)
                return std::nullopt;
            // insert reports whether the id was new, so the second control with the same id ends
            // the parse.
            auto control = ParseControl(fields);
            // Unnamed statics share id -1; every other id names one control.
            if (!control || (control->id != -1 && !ids.insert(control->id).second))
                return std::nullopt;
            dialog->controls.push_back(std::move(*control));
        } else {
            return std::nullopt;
        }
    }
    // Still without a value when the table held nothing but comments and blank lines.
    return dialog;
}

} // namespace Ombrelic
