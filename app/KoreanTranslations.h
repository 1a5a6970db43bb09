#pragma once

class QCoreApplication;

// Loads Qt's own Korean texts (standard buttons of message boxes, file and folder pickers) for
// the program's fixed Korean interface, whatever the system's locale. False when the
// translation file is not installed; the program then goes on with Qt's English texts.
bool InstallKoreanTranslations(QCoreApplication& app);
