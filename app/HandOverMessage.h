#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a second start of the program hands to the running one: the files it was given and the
// activation token it received from the desktop (XDG_ACTIVATION_TOKEN, empty when none).
struct HandOverMessage {
    QStringList files;
    QString activationToken;
};

// The message as it crosses the socket: a first line naming the protocol, a line per file and
// one for the token (each value percent-encoded, so a name may hold any byte, a line end too),
// then "end". A message without its end, larger than kMaxHandOverBytes or with another first
// line is no message.
QByteArray EncodeHandOver(const HandOverMessage& message);
std::optional<HandOverMessage> DecodeHandOver(const QByteArray& bytes);
inline constexpr qsizetype kMaxHandOverBytes = 1024 * 1024;
