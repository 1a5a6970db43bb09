#include "pageframe/PageImageList.h"

#include <string>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "controls/KVX_ListCtrlEx.h"
#include "imageio/PictureFolders.h"
#include "model/ImageList.h"
#include "pageframe/FileDropFilter.h"
#include "pageframe/LocalPath.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/StandardFolders.h"

namespace KVX::KVX_Frame
{

PageImageList::PageImageList(QWidget* page, KVX::KVX_Control::KVX_ListCtrlEx* list,
                             Ombrelic::ImageDecoder& decoder, std::uint64_t cacheBytes)
    : QObject(page), m_page(page), m_list(list), m_dropFilter(new FileDropFilter(list->viewport())),
      m_images(decoder, cacheBytes)
{
    // Only a row that gains the selection becomes the current image. The row that loses it on
    // the same click was the current image already: showing it again would decode its file once
    // more, and report a file that went away a second time.
    connect(m_list, &KVX::KVX_Control::KVX_ListCtrlEx::ItemChanged, this,
            [this](int nItem, bool bSelected) {
                if (bSelected && !m_bDeletingRows)
                    emit ItemChanged(nItem);
            });
    connect(m_dropFilter, &FileDropFilter::FilesDropped, this, &PageImageList::AddDropped);
}

PageImageList::~PageImageList() = default;

void PageImageList::SetLocked(bool bLocked)
{
    m_bLocked = bLocked;
    m_dropFilter->SetEnabled(!bLocked);
}

void PageImageList::AddPicked()
{
    if (m_bLocked)
        return;
    // The picker opens where the last picked files were, at first in the Pictures folder. A
    // folder that does not exist would be taken by the picker as a file name in the box: it
    // opens in the home folder then. Both cases of the extensions are listed, for pickers that
    // match case-sensitively (camera files are named IMG_0001.JPG).
    if (m_strPickFolder.isEmpty())
        m_strPickFolder = Ombrelic::PicturesFolder();
    const QString folder = QFileInfo(m_strPickFolder).isDir() ? m_strPickFolder : QDir::homePath();
    const QStringList paths = Ombrelic::PickOpenFiles(
        m_page, QString(),
        QStringLiteral("ImageFile(*.jpg, *.png)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.png;*.PNG"), folder);
    if (!paths.isEmpty())
        m_strPickFolder = QFileInfo(paths.front()).absolutePath();
    AddFiles(paths);
}

void PageImageList::AddDropped(const QStringList& paths)
{
    if (m_bLocked)
        return;
    // Taken like picked files: the decoder lists JPEG and PNG files by their contents and
    // anything else is reported the way a file that cannot be opened is.
    AddFiles(paths);
}

void PageImageList::AddFiles(const QStringList& paths)
{
    if (m_bAdding) {
        m_pendingFiles += paths;
        return;
    }
    m_bAdding = true;
    AddFilesNow(paths);
    while (!m_pendingFiles.isEmpty())
        AddFilesNow(std::exchange(m_pendingFiles, QStringList()));
    m_bAdding = false;
}

void PageImageList::AddFilesNow(const QStringList& paths)
{
    std::vector<std::string> handed;
    for (const QString& path : paths)
        handed.push_back(ToLocalPath(path));
    // A folder stands for the pictures in it and its subfolders.
    const Ombrelic::PictureFileList expanded =
        Ombrelic::ExpandPictureFolders(handed, Ombrelic::kMaxFolderPictures);
    const std::vector<std::string>& localPaths = expanded.files;
    // The files' marks and tag rows are read first (no pixels are kept); then rows and messages
    // follow in the files' order.
    const std::size_t nFirst = static_cast<std::size_t>(m_images.GetCount());
    const std::vector<bool> added = m_images.AddImageFiles(localPaths);
    std::size_t nRecord = nFirst;
    for (const bool bAdded : added) {
        if (!bAdded) {
            Ombrelic::ShowAppMessage(m_page, QStringLiteral("파일오픈 실패!"));
            continue;
        }
        const int nRow = m_list->GetItemCount();
        const auto texts =
            Ombrelic::ImageListRowTexts(nRow, m_images.GetAt(static_cast<std::int32_t>(nRecord++)));
        m_list->InsertItem(nRow, QString::fromStdString(texts[0]));
        m_list->SetItemText(nRow, 1, FromLocalPath(texts[1]));
        m_list->SetItemText(nRow, 2, FromLocalPath(texts[2]));
        m_list->SetItemText(nRow, 3, QString::fromStdString(texts[3]));
    }
    if (expanded.truncated)
        Ombrelic::ShowAppMessage(
            m_page, QStringLiteral("폴더의 이미지가 너무 많아 처음 %1개만 추가했습니다")
                        .arg(Ombrelic::kMaxFolderPictures));
}

PageImageList::DeleteResult PageImageList::DeleteSelected(std::int32_t nIndex)
{
    if (m_bLocked)
        return DeleteResult::Refused;
    // After an earlier deletion the index may lie past the last row; that is no image either.
    if (nIndex < 0 || nIndex >= m_images.GetCount()) {
        Ombrelic::ShowAppMessage(m_page, QStringLiteral("선택된 이미지가 없습니다"));
        return DeleteResult::NothingSelected;
    }
    m_bDeletingRows = true;
    m_images.RemoveAt(nIndex);
    m_list->DeleteItem(nIndex);
    m_bDeletingRows = false;
    if (m_list->GetItemCount() == 0)
        emit Emptied();
    return DeleteResult::Deleted;
}

bool PageImageList::DeleteAll()
{
    if (m_bLocked)
        return false;
    m_bDeletingRows = true;
    m_images.RemoveAll();
    m_list->DeleteAllItems();
    m_bDeletingRows = false;
    emit Emptied();
    return true;
}

} // namespace KVX::KVX_Frame
