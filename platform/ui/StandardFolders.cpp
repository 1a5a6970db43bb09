/*
 * Asks Qt for the writable documents and pictures locations and hands its answer on unchanged,
 * empty or not.
 */
#include "StandardFolders.h"

#include <QStandardPaths>

namespace Ombrelic
{

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString PicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

} // namespace Ombrelic
