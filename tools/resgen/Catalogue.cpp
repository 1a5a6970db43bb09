#include "Catalogue.h"

#include <memory>

#include "ButtonArt.h"
#include "HeaderArt.h"
#include "MainWindowArt.h"
#include "TabIcons.h"

namespace OmbrelicResGen
{

namespace
{

struct LabelledButton {
    int id;
    int width; // one frame; the strip is three frames wide
    const char* label;
};

// Command buttons of the three pages with the pixel width each page gives its button. 152 has no
// button on any page; it is kept as a plain face of the common width so the id range is whole.
const LabelledButton kButtons[] = {
    {145, 80, "이미지추가"},
    {146, 110, "선택 이미지삭제"},
    {147, 110, "전체 이미지삭제"},
    {148, 70, "경로설정"},
    {149, 90, "이미지생성"},
    {150, 70, "기본값"},
    {151, 120, "전체 메타태그삭제"},
    {152, 90, ""},
    {153, 90, "메타태그삭제"},
    {154, 60, "검색"},
    {156, 120, "웹용 이미지 다운로드"},
    {157, 120, "풀 이미지 다운로드"},
    {162, 120, "전체이미지 자동생성"},
};

// Sizes of the icon in the hicolor theme of an installed program.
const int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString BitmapPath(int id)
{
    return QStringLiteral("bitmaps/%1.png").arg(id);
}

} // namespace

std::vector<CatalogueEntry> Catalogue()
{
    // The caption buttons copy the band under them, so all three share one drawing.
    auto background = std::make_shared<QImage>();
    auto band = [background] {
        if (background->isNull())
            *background = MainWindowBackground();
        return *background;
    };

    std::vector<CatalogueEntry> entries;
    entries.push_back({QStringLiteral("icons/128.png"), QStringLiteral("icon 128 (256)"),
                       [] { return ProgramIcon(256); }});
    entries.push_back({QStringLiteral("icons/128_32.png"), QStringLiteral("icon 128 (32)"),
                       [] { return ProgramIcon(32); }});
    for (const int size : kThemeIconSizes) {
        entries.push_back({QStringLiteral("icons/hicolor/%1x%1/apps/ombrelic.png").arg(size),
                           QStringLiteral("icon %1 (theme)").arg(size),
                           [size] { return ProgramIcon(size); }});
    }
    entries.push_back({BitmapPath(130), QStringLiteral("130 close"),
                       [band] { return CaptionButtonStrip(band(), true); }});
    entries.push_back({BitmapPath(131), QStringLiteral("131 minimise"),
                       [band] { return CaptionButtonStrip(band(), false); }});
    entries.push_back({BitmapPath(132), QStringLiteral("132 main window"), band});
    entries.push_back({BitmapPath(143), QStringLiteral("143 tab images"), TabIconStrip});
    entries.push_back({BitmapPath(144), QStringLiteral("144 check box"), CheckBoxStrip});
    for (const LabelledButton& button : kButtons) {
        entries.push_back(
            {BitmapPath(button.id),
             QStringLiteral("%1 %2").arg(button.id).arg(QString::fromUtf8(button.label)), [button] {
                 return LabelledButtonStrip(button.width, QString::fromUtf8(button.label));
             }});
    }
    entries.push_back({BitmapPath(159), QStringLiteral("159 skin middle"), SkinMiddleStrip});
    entries.push_back(
        {BitmapPath(160), QStringLiteral("160 skin left"), [] { return SkinCapStrip(true); }});
    entries.push_back(
        {BitmapPath(161), QStringLiteral("161 skin right"), [] { return SkinCapStrip(false); }});
    entries.push_back({BitmapPath(20002), QStringLiteral("20002 header first"), HeaderFirstStrip});
    entries.push_back({BitmapPath(20003), QStringLiteral("20003 header back"), HeaderBackStrip});
    entries.push_back(
        {BitmapPath(20004), QStringLiteral("20004 header divider"), HeaderDividerStrip});
    return entries;
}

} // namespace OmbrelicResGen
