#pragma once

// The control ids of the dialog templates in res/dialogs/<template>.tsv, one enum per template.
// Every control carries its id as objectName ("1015"), so pages and tests find a control by the
// name given here. The two image pages share the ids of their image-list half.
namespace Ombrelic::ControlId
{

// The image-list half that the metadata page (141) and the variant page (144) share: the image
// list group with its list and commands, the current image's path and the save-folder group.
enum ImageListPanel : int {
    kImagesGroup = 1006,
    kAddImage = 1015,
    kImageList = 1014,
    kDeleteSelected = 1016,
    kDeleteAll = 1017,
    kPathLabel = 1027,
    kPath = 1028,
    kSettingsGroup = 1007,
    kSavePathLabel = 1008,
    kSavePath = 1009,
    kSetSavePath = 1010,
};

// The metadata page (template 141), besides its image-list half.
enum MetaClearPage : int {
    kDeleteAllMetaTags = 1029,
    kTagsGroup = 1011,
    kTagList = 1012,
    kPreviewGroup = 1020,
    kPreview = 1021,
    kDeleteMetaTag = 1013,
};

// The variant page (template 144), besides its image-list half.
enum AdjustPage : int {
    kBatchNote = 1032,
    kBatchRotate = 1050,
    kBatchFlip = 1051,
    kBatchCount = 1049,
    kGenerateAll = 1048,
    kAdjustGroup = 1043,
    kGammaLabel = 1012,
    kGamma = 1038,
    kGammaValue = 1018,
    kBrightnessLabel = 1019,
    kBrightness = 1039,
    kBrightnessValue = 1022,
    kContrastLabel = 1023,
    kContrast = 1040,
    kContrastValue = 1024,
    kRotate = 1047,
    kRotateLabel = 1030,
    kAngle = 1045,
    kAngleValue = 1031,
    kDefaults = 1011,
    kAuto = 1041,
    kAutoCountLabel = 1025,
    kAutoCount = 1042,
    kFlip = 1044,
    kCropLabel = 1026,
    kCrop = 1046,
    kAdjustPreview = 1021,
    kAutoNote = 1029,
    kGenerate = 1013,
};

// The search page (template 142).
enum ImageDownPage : int {
    kSearchGroup = 1006,
    kKeywordLabel = 1031,
    kKeyword = 1032,
    kSearch = 1033,
    kResultList = 1034,
    kPageNumber = 1047,
    kProviderNote = 1048, // names where the pictures come from
    kDownloadGroup = 1020,
    kWebSizeNote = 1035,
    kDetailsGroup = 1008,
    kWidthLabel = 1037,
    kWidth = 1038,
    kHeightLabel = 1039,
    kHeight = 1040,
    kSizeLabel = 1041,
    kSize = 1042,
    kDownloadWeb = 1044,
    kDownloadFull = 1046,
    // The paging buttons, which the page adds beside the page number.
    kPreviousPage = 5001,
    kNextPage = 5002,
};

// The main window (template 102).
enum MainWindow : int {
    kTabs = 1030,
    kMinimize = 1023,
    kClose = 1022,
};

// The two progress windows (templates 139 and 143).
enum ProgressWindow : int {
    kProgressGroup = 1024,
    kProgressBar = 1026,
};

} // namespace Ombrelic::ControlId
