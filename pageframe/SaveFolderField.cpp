#include "pageframe/SaveFolderField.h"

#include <optional>
#include <string>
#include <utility>

#include <QLineEdit>

#include "model/SettingsFolder.h"
#include "pageframe/LocalPath.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/StandardFolders.h"

namespace KVX::KVX_Frame
{

namespace
{

// The folder the document names, or the Pictures folder when it names none (or one that is not
// absolute). An empty text stays empty.
std::string SavedOrPicturesFolder(const Ombrelic::SettingsDocument& document,
                                  const std::string& settingsFolder)
{
    return document.LoadSaveFolder(settingsFolder)
        .value_or(ToLocalPath(Ombrelic::PicturesFolder()));
}

} // namespace

SaveFolderField::SaveFolderField(Ombrelic::SettingsDocument document)
    : m_document(std::move(document)), m_strSettingsFolder(Ombrelic::PrepareSettingsFolder(
                                           ToLocalPath(Ombrelic::DocumentsFolder()))),
      m_strSavePath(SavedOrPicturesFolder(m_document, m_strSettingsFolder))
{
}

void SaveFolderField::Show(QLineEdit* edit)
{
    // Kept but not owned: the box must still exist whenever Pick runs later.
    m_edit = edit;
    m_edit->setReadOnly(true);
    ShowPath();
}

void SaveFolderField::ShowPath()
{
    // A path longer than the box shows its beginning, not its end.
    m_edit->setText(FromLocalPath(m_strSavePath));
    m_edit->setCursorPosition(0);
}

void SaveFolderField::Pick(QWidget* page)
{
    const std::optional<QString> folder =
        Ombrelic::PickFolder(page, QStringLiteral("파일이 저장될 폴더를 선택하세요"));
    if (!folder)
        return;
    // The path changes before Save, which writes this new value.
    m_strSavePath = ToLocalPath(*folder);
    m_document.Save(m_strSettingsFolder, m_strSavePath);
    if (m_edit != nullptr)
        ShowPath();
}

} // namespace KVX::KVX_Frame
