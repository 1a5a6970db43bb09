/*
 * Adds the failure count as a second line, even for 0.
 */
#include "pageframe/SaveFailureText.h"

namespace KVX::KVX_Frame
{

QString WithSaveFailures(const QString& text, int nFailed)
{
    return QStringLiteral("%1\n저장 실패: %2개").arg(text).arg(nFailed);
}

} // namespace KVX::KVX_Frame
