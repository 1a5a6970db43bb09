/*
 * Names a cleaned copy after its source, through CopyNamePath and without looking at what exists.
 */
#include "MakeClearFileName.h"

#include "imageio/CFileNameParts.h"

namespace Ombrelic
{

CopyNameParts ClearCopyNameParts(const std::string& strSaveFolder, const std::string& strSourcePath)
{
    const CFileNameParts parts(strSourcePath);
    // The source's folder is dropped, so "/a/trip.jpg" and "/b/trip.jpg" get the same parts; only
    // the numbering of FreeCopyName can keep their copies apart.
    return {strSaveFolder + "/", parts.Title(), "_Clear", parts.Extension()};
}

std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath,
                              std::size_t nameMax)
{
    return CopyNamePath(ClearCopyNameParts(strSaveFolder, strSourcePath), 1, nameMax);
}

std::string MakeClearFileName(const std::string& strSaveFolder, const std::string& strSourcePath)
{
    return MakeClearFileName(strSaveFolder, strSourcePath, FolderNameMax(strSaveFolder));
}

} // namespace Ombrelic
