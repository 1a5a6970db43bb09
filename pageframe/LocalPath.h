#pragma once

#include <string>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace KVX::KVX_Frame
{

// Paths cross between the widgets (QString) and the core (bytes of the file system's encoding).
inline std::string ToLocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

inline QString FromLocalPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace KVX::KVX_Frame
