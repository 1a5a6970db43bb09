#pragma once

#include <QString>

namespace Ombrelic
{

// The user's documents and pictures folders (the XDG user folders). Neither is created; a
// folder that cannot be determined gives an empty text.
QString DocumentsFolder();
QString PicturesFolder();

} // namespace Ombrelic
