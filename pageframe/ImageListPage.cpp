/*
 * Passes an image page's queries and commands to the panel in m_panel. The panel's constructor
 * sets that pointer and its destructor clears it, so these calls are valid only while a panel
 * lives.
 */
#include "pageframe/ImageListPage.h"

#include "pageframe/ImageListPanel.h"

namespace KVX::KVX_Frame
{

const Ombrelic::ImageListStore& ImageListPage::Images() const
{
    return m_panel->Images();
}

const std::string& ImageListPage::SavePath() const
{
    return m_panel->SavePath();
}

const std::string& ImageListPage::SettingsFolder() const
{
    return m_panel->SettingsFolder();
}

// Null until the panel's CreateControls has made the window, and the panel keeps ownership of it.
CMetaDelInfoDlg* ImageListPage::ProgressDialog() const
{
    return m_panel->ProgressDialog();
}

bool ImageListPage::IsRunning() const
{
    return m_panel->IsRunning();
}

bool ImageListPage::IsAwaitingCompletion() const
{
    return m_panel->IsAwaitingCompletion();
}

void ImageListPage::OnAddImage()
{
    m_panel->AddImage();
}

void ImageListPage::OnDeleteSelectedImage()
{
    m_panel->DeleteSelectedImage();
}

void ImageListPage::OnDeleteAllImages()
{
    m_panel->DeleteAllImages();
}

void ImageListPage::OnSetSavePath()
{
    m_panel->SetSavePath();
}

void ImageListPage::AddFiles(const QStringList& paths)
{
    m_panel->AddFiles(paths);
}

} // namespace KVX::KVX_Frame
