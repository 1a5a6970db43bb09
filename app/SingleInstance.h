#pragma once

#include <memory>

#include <QString>

class QLockFile;

// Keeps a second copy of the program from running: the first copy holds a lock file named
// after the program in the user's runtime folder for as long as it runs. A lock left behind
// by a copy that died is taken over.
class SingleInstance
{
  public:
    explicit SingleInstance(const QString& name = QStringLiteral("Ombrelic"));
    ~SingleInstance();

    // False when another running copy holds the lock. When the lock cannot be made at all
    // (no runtime folder, no rights) the start goes on, so the result is true then.
    bool Acquire();

    QString LockPath() const { return m_path; }
    // The socket beside the lock through which a second start hands over to the running copy.
    QString HandOverPath() const { return m_handOverPath; }

  private:
    QString m_path;
    QString m_handOverPath;
    std::unique_ptr<QLockFile> m_lock;
};
