/*
 * Turns a message into lines of text and back. Encoding puts the token, if there is one, before
 * the files; decoding checks size, end mark and first line before it reads the lines between, in
 * whatever order they come.
 */
#include "app/HandOverMessage.h"

#include <QFile>

namespace
{

const QByteArray kFirstLine = QByteArrayLiteral("ombrelic-open 1");

QByteArray Line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + ' ' + value.toPercentEncoding() + '\n';
}

} // namespace

QByteArray EncodeHandOver(const HandOverMessage& message)
{
    QByteArray bytes = kFirstLine + '\n';
    if (!message.activationToken.isEmpty())
        bytes += Line("token", message.activationToken.toUtf8());
    for (const QString& file : message.files)
        bytes += Line("file", QFile::encodeName(file));
    return bytes + "end\n";
}

std::optional<HandOverMessage> DecodeHandOver(const QByteArray& bytes)
{
    if (bytes.size() > kMaxHandOverBytes || !bytes.endsWith("\nend\n"))
        return std::nullopt;
    // Dropping the last line end avoids an empty last item: a message with one file splits into
    // first line, file line and "end", so the loop runs for i = 1 only.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.front() != kFirstLine)
        return std::nullopt;
    HandOverMessage message;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value =
            space < 0 ? QByteArray() : QByteArray::fromPercentEncoding(line.mid(space + 1));
        // Files add up in order, while a repeated token replaces the one before.
        if (key == "file" && !value.isEmpty())
            message.files.push_back(QFile::decodeName(value));
        else if (key == "token")
            message.activationToken = QString::fromUtf8(value);
        // Other lines are what a newer program may add: passed over.
    }
    return message;
}
