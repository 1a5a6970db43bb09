#pragma once

#include <QString>
#include <QStringList>

// The files named on the program's command line ("ombrelic photo.jpg", or "ombrelic %F" from the
// menu entry and a file manager's "open with"), as absolute paths against workingFolder. The
// first argument is the program. Qt's own options ("-platform offscreen", "-style=fusion",
// "-reverse") are skipped with their values, as are other options; after "--" every argument is
// a file. A file:// address is taken as its local path; other addresses are left out.
QStringList FilesFromArguments(const QStringList& arguments, const QString& workingFolder);
