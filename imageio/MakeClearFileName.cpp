/*
 * Drops the source's folder, so sources with the same file name in different folders get the same
 * result.
 */
#include "MakeClearFileName.h"

#include "imageio/CFileNameParts.h"

namespace Ombrelic
{

std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath)
{
    const CFileNameParts parts(strSourcePath);
    return strSaveFolder + "/" + parts.Title() + "_Clear" + parts.Extension();
}

} // namespace Ombrelic
