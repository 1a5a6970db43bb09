#pragma once

#include <string>

#include "adjust/AdjustClock.h"
#include "imageio/FreeCopyName.h"

namespace Ombrelic
{

// Which command writes a copy, which decides its name.
enum class AdjustNameKind {
    Manual,     // generate by hand, flip off
    ManualFlip, // generate by hand, flip on
    Auto,       // automatic variants, flip off
    AutoFlip,   // automatic variants, flip on
    Batch,      // batch over all images, whatever its switches
};

// The first choice of name for a copy of the source at strSourcePath, with the source's title
// and extension (CFileNameParts) in strFolder; k counts the copies of one run from 1 (unused by
// the manual kinds). The source's title is cut (FitFileName) so that the file name fits the
// folder's limit (FolderNameMax); empty when nothing fits. For the source photo.jpg:
//   Manual photo_Adjust_.jpg, ManualFlip photo_Adjust_Flip_.jpg, Auto photo_Adjust_Auto_1.jpg,
//   AutoFlip photo_Adjust_AutoFlip_1.jpg, Batch photo_Adjust_Auto1.jpg
std::string MakeAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                               const std::string& strSourcePath, int k);

// The second choice, with the time stamp strTime (FormatAdjustTime) before the extension:
//   Manual photo_Adjust_14시05분09초.jpg, ManualFlip photo_Adjust_Flip_14시05분09초.jpg,
//   Auto photo_Adjust_Auto_1_14시05분09초.jpg, AutoFlip photo_Adjust_AutoFlip_1_14시05분09초.jpg,
//   Batch photo_Adjust_Auto1_14시05분09초.jpg
std::string MakeAdjustTimedFileName(AdjustNameKind kind, const std::string& strFolder,
                                    const std::string& strSourcePath, int k,
                                    const std::string& strTime);

// The name to write: the first choice unless an entry of that name exists (a dangling link
// included), else the second choice with the time of `clock` at that moment, numbered
// (FreeCopyName: "(2)", "(3)", ...) while an entry of that name exists too, as for a third copy
// within the same second. A refusal, with its reason, when a name cannot be looked at, when no
// name fits the folder, or when every numbered name is taken. A copy is published under it
// without replacing anything (PublishCopy), and asks again when another run took it meanwhile.
ChosenName ChooseAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                                const std::string& strSourcePath, int k, const AdjustClock& clock);

} // namespace Ombrelic
