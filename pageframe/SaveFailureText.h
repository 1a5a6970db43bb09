#pragma once

#include <QString>

namespace KVX::KVX_Frame
{

// The completion text of a batch run followed by the count of copies it could not write, so
// a run that wrote nothing is never reported as plain success.
QString WithSaveFailures(const QString& text, int nFailed);

} // namespace KVX::KVX_Frame
