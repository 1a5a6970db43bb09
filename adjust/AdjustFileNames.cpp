#include "AdjustFileNames.h"

#include <cstring>

#include "imageio/CFileNameParts.h"

namespace Ombrelic
{

namespace
{

// The part between "_Adjust" and the optional time stamp; the stamp follows it directly.
std::string Marker(AdjustNameKind kind, int k)
{
    switch (kind) {
    case AdjustNameKind::Manual:
        return "_";
    case AdjustNameKind::ManualFlip:
        return "_Flip_";
    case AdjustNameKind::Auto:
        return "_Auto_" + std::to_string(k);
    case AdjustNameKind::AutoFlip:
        return "_AutoFlip_" + std::to_string(k);
    case AdjustNameKind::Batch:
        return "_Auto" + std::to_string(k);
    }
    // Reached only by a value outside the enumeration, which is then named like Manual.
    return "_";
}

// Numbered names put an underscore between the number and the stamp; the manual ones end in
// an underscore already.
bool IsNumbered(AdjustNameKind kind)
{
    return kind != AdjustNameKind::Manual && kind != AdjustNameKind::ManualFlip;
}

CopyNameParts Compose(AdjustNameKind kind, const std::string& strFolder,
                      const std::string& strSourcePath, int k, const std::string* strTime)
{
    const CFileNameParts parts(strSourcePath);
    std::string suffix = "_Adjust" + Marker(kind, k);
    if (strTime != nullptr)
        suffix += (IsNumbered(kind) ? "_" : "") + *strTime;
    return {strFolder + "/", parts.Title(), suffix, parts.Extension()};
}

} // namespace

std::string MakeAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                               const std::string& strSourcePath, int k)
{
    return CopyNamePath(Compose(kind, strFolder, strSourcePath, k, nullptr), 1,
                        FolderNameMax(strFolder));
}

std::string MakeAdjustTimedFileName(AdjustNameKind kind, const std::string& strFolder,
                                    const std::string& strSourcePath, int k,
                                    const std::string& strTime)
{
    return CopyNamePath(Compose(kind, strFolder, strSourcePath, k, &strTime), 1,
                        FolderNameMax(strFolder));
}

ChosenName ChooseAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                                const std::string& strSourcePath, int k, const AdjustClock& clock)
{
    const std::size_t nameMax = FolderNameMax(strFolder);
    // The plain name alone; a taken one goes straight to the time-stamped names. A plain name
    // that does not fit leaves the longer stamped ones to say so.
    const std::string first =
        CopyNamePath(Compose(kind, strFolder, strSourcePath, k, nullptr), 1, nameMax);
    if (!first.empty()) {
        const NameProbe probe = ProbeAnyEntry(first);
        ChosenName chosen;
        if (probe.use == NameProbe::Use::Free)
            chosen.path = first;
        if (probe.use == NameProbe::Use::Failed)
            chosen.reason = "no name for the copy: " + first + ": " + std::strerror(probe.error);
        if (probe.use != NameProbe::Use::Taken)
            return chosen;
    }
    const std::string time = FormatAdjustTime(NowFrom(clock));
    return FreeCopyName(Compose(kind, strFolder, strSourcePath, k, &time), nameMax, ProbeAnyEntry);
}

} // namespace Ombrelic
