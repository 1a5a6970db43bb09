#pragma once

#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace Ombrelic
{

// A file that appears whole under its final name or not at all; every whole file the program
// writes goes through one. The bytes go to a new hidden file of a random name in the target's
// folder (".ombrelic-*.tmp"); Commit flushes it to disk and renames it over the target, replacing
// a file of that name; Place can instead publish it only where nothing of that name is. Until then,
// and whenever a step fails, the temporary file is removed when the object goes away, and a file
// already at the target is left as it was.
//
// Until the file has its final name it is locked (flock), so that RemoveAbandoned can tell the
// file of a live writer from one left by a run that was killed.
//
// A file that must pass a check before it takes its name is written, flushed (FlushToDisk), read
// back under Path() and only then committed; dropped instead, it leaves nothing behind.
class TemporaryOutputFile
{
  public:
    // Creates the temporary file in `folder` with `mode` (less the umask); IsOpen() tells whether
    // that worked.
    explicit TemporaryOutputFile(const std::string& folder, unsigned mode = 0666);
    ~TemporaryOutputFile();

    TemporaryOutputFile(const TemporaryOutputFile&) = delete;
    TemporaryOutputFile& operator=(const TemporaryOutputFile&) = delete;

    // A temporary file in the folder of `target` (the working folder for a bare name), to be
    // committed to `target`.
    static TemporaryOutputFile Beside(const std::string& target, unsigned mode = 0666);

    bool IsOpen() const { return static_cast<bool>(m_file); }
    // The errno of the step that failed (making, writing, flushing or committing the file), 0
    // while none did.
    int Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

    // Appends the bytes; false (and the file is then given up) when they cannot all be written.
    bool Write(std::string_view bytes);

    // Flushes what was written to disk now (Commit then has little left to flush), so that the
    // wait can be spent on another thread, or so that what is read back under Path() is what
    // the disk holds; false (and the file is given up) when that fails.
    bool FlushToDisk();

    // Puts the file in place at `target`; false when that fails or an earlier step did. A file
    // that may be lost in a crash (a cache entry) skips the flush to disk: it still appears whole
    // or not at all to every reader while the system runs.
    enum class Flush { ToDisk, No };
    bool Commit(const std::string& target, Flush flush = Flush::ToDisk);

    // Commit with a choice: Replace::No puts the file at `target` only when no entry of that name
    // exists, atomically (a rename that does not replace, or a hard link and an unlink where the
    // file system has no such rename). 0 when the file is in place, else the errno (also kept as
    // Error()); EEXIST (nothing replaced) keeps the file, flushed, closed and still locked, for
    // another Place under another name, while any other failure gives it up.
    enum class Replace { Yes, No };
    int Place(const std::string& target, Replace replace, Flush flush = Flush::ToDisk);

    // Removes the temporary files in `folder` whose writer is gone (a run killed before it could
    // remove its own): only names of the form this class gives, only regular files, and only
    // those no writer holds locked. Returns how many were removed.
    static int RemoveAbandoned(const std::string& folder);

  private:
    void Discard();

    std::string m_path;
    UniqueFd m_file;
    // Written, flushed and closed: only the Place is left; the lock is then held by m_lock.
    bool m_bClosed = false;
    UniqueFd m_lock;
    int m_error = 0;
};

} // namespace Ombrelic
