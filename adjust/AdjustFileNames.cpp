/*
 * Builds the path of an altered copy from the source's title and extension, a marker for the
 * command and, if needed, a time stamp. Compose makes both forms, and ChooseAdjustFileName tries
 * the plain one before the stamped one.
 */
#include "AdjustFileNames.h"

#include <filesystem>
#include <system_error>

#include "imageio/CFileNameParts.h"
#include "imageio/FreeCopyName.h"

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

std::string Compose(AdjustNameKind kind, const std::string& strFolder,
                    const std::string& strSourcePath, int k, const std::string* strTime)
{
    // A null strTime means no stamp. An empty string is not the same: a numbered kind would still
    // get its underscore, as in "_Auto1_".
    const CFileNameParts parts(strSourcePath);
    std::string name = strFolder + "/" + parts.Title() + "_Adjust" + Marker(kind, k);
    if (strTime != nullptr)
        name += (IsNumbered(kind) ? "_" : "") + *strTime;
    return name + parts.Extension();
}

} // namespace

std::string MakeAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                               const std::string& strSourcePath, int k)
{
    return Compose(kind, strFolder, strSourcePath, k, nullptr);
}

std::string MakeAdjustTimedFileName(AdjustNameKind kind, const std::string& strFolder,
                                    const std::string& strSourcePath, int k,
                                    const std::string& strTime)
{
    return Compose(kind, strFolder, strSourcePath, k, &strTime);
}

std::string ChooseAdjustFileName(AdjustNameKind kind, const std::string& strFolder,
                                 const std::string& strSourcePath, int k, const AdjustClock& clock)
{
    const auto exists = [](const std::string& name) {
        std::error_code error;
        // An entry whose status cannot be read has a type other than not_found, so it counts as
        // taken.
        return std::filesystem::symlink_status(name, error).type() !=
               std::filesystem::file_type::not_found;
    };
    // Nothing is created or reserved here, so a caller has to save under the returned name before
    // asking for the next one; otherwise both requests can get the same name.
    std::string name = MakeAdjustFileName(kind, strFolder, strSourcePath, k);
    if (!exists(name))
        return name;
    return FreeCopyName(MakeAdjustTimedFileName(kind, strFolder, strSourcePath, k,
                                                FormatAdjustTime(NowFrom(clock))),
                        exists);
}

} // namespace Ombrelic
