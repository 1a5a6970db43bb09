#pragma once

#include <string>

#include "model/SettingsDocument.h"

class QLineEdit;
class QWidget;

namespace KVX::KVX_Frame
{

// A page's save folder: read from the page's settings document when the page is made (the
// Pictures folder when the document has none, or one that is not absolute), shown in the page's
// read-only text box, and changed through the folder picker, which writes it back to the document.
// The settings folder under Documents is made when the field is.
class SaveFolderField
{
  public:
    explicit SaveFolderField(Ombrelic::SettingsDocument document);

    const std::string& SavePath() const { return m_strSavePath; }
    const std::string& SettingsFolder() const { return m_strSettingsFolder; }

    // The text box that shows the folder from now on, from the beginning of its path; made
    // read-only.
    void Show(QLineEdit* edit);
    // The folder picker, owned by page. Cancelled, the folder stays what it was; a failed write
    // of the document is not reported, the folder still holds for this run.
    void Pick(QWidget* page);

  private:
    void ShowPath();

    Ombrelic::SettingsDocument m_document;
    std::string m_strSettingsFolder;
    std::string m_strSavePath;
    QLineEdit* m_edit = nullptr;
};

} // namespace KVX::KVX_Frame
