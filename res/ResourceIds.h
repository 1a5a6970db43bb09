#pragma once

// The ids of the program's embedded resources: the dialog templates in res/dialogs/<id>.tsv and
// the bitmaps in res/bitmaps/<id>.png. A template and a bitmap may share a number.
namespace Ombrelic::ResourceId
{

// Dialog templates.
enum Template : int {
    kAboutTemplate = 100,
    kMainTemplate = 102,
    kMetaDelProgressTemplate = 139,
    kMetaClearPageTemplate = 141,
    kImageDownPageTemplate = 142,
    kThumbProgressTemplate = 143,
    kAdjustPageTemplate = 144,
};

// Bitmaps: strips of frames for buttons and check boxes, and the main window's art.
enum Bitmap : int {
    kCloseButtonBitmap = 130,
    kMinimizeButtonBitmap = 131,
    kMainBackgroundBitmap = 132,
    kTabImagesBitmap = 143,
    kCheckBoxBitmap = 144,
    kAddImageBitmap = 145,
    kDeleteSelectedBitmap = 146,
    kDeleteAllBitmap = 147,
    kSetPathBitmap = 148,
    kGenerateBitmap = 149,
    kDefaultsBitmap = 150,
    kDeleteAllMetaTagsBitmap = 151,
    kUnusedButtonBitmap = 152,
    kDeleteMetaTagBitmap = 153,
    kSearchBitmap = 154,
    kDownloadWebBitmap = 156,
    kDownloadFullBitmap = 157,
    kSkinMiddleBitmap = 159,
    kSkinLeftBitmap = 160,
    kSkinRightBitmap = 161,
    kGenerateAllBitmap = 162,
    kHeaderFirstBitmap = 20002,
    kHeaderBackBitmap = 20003,
    kHeaderDividerBitmap = 20004,
};

} // namespace Ombrelic::ResourceId
