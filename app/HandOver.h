#pragma once

#include <QObject>
#include <QString>

#include "app/HandOverMessage.h"

class QLocalServer;

// The running program's end: a local socket at `path` (in the user's runtime folder, beside the
// single-instance lock) that only its owner may open, and only processes of the same user may
// talk to. Each connection gives at most one message; one that stalls or grows past the bound
// is dropped, so no second start can hold up the window.
class HandOverServer : public QObject
{
    Q_OBJECT

  public:
    explicit HandOverServer(QObject* parent = nullptr);
    ~HandOverServer() override;

    // Listens at path, replacing a socket left there by a copy that died (the caller holds the
    // single-instance lock). False when the socket cannot be made.
    bool Listen(const QString& path);

    // How long a connection may take to give its message.
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }

  signals:
    void Received(const HandOverMessage& message);

  private:
    void Accept();

    QLocalServer* m_server;
    int m_timeoutMs = 5000;
};

// The second start's end: sends the message to the running copy at path within timeoutMs.
// False when no copy answers (none listens, or it does not take the message in time).
bool HandOver(const QString& path, const HandOverMessage& message, int timeoutMs = 3000);
