#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>

#include "model/ImageListStore.h"

class FileDropFilter;
class QWidget;

namespace KVX::KVX_Control
{
class KVX_ListCtrlEx;
} // namespace KVX::KVX_Control

namespace KVX::KVX_Frame
{

// The image list of a page with the records behind it, row i for record i, and
// the commands that change it: adding picked files (the picker opens where the last picked files
// were, at first in the Pictures folder), adding files dropped on the list, deleting the current
// image and deleting all images. A file that cannot be loaded is reported with "파일오픈 실패!"
// and skipped; the others are still added.
//
// While a page's worker reads the records the page locks the list: every command is then refused
// and drops are not taken, so the records stay as the worker saw them.
class PageImageList : public QObject
{
    Q_OBJECT

  public:
    enum class DeleteResult {
        Refused,         // the list is locked
        NothingSelected, // "선택된 이미지가 없습니다" was shown
        Deleted,
    };

    // page owns the boxes and pickers; list is the page's image list, its columns already set
    // up; decoder decodes the files and must outlive this object; cacheBytes bounds the decoded
    // pictures the store keeps (ImageListStore). Installs the drop handling on the list and
    // becomes a child of the page.
    PageImageList(QWidget* page, KVX::KVX_Control::KVX_ListCtrlEx* list,
                  Ombrelic::ImageDecoder& decoder,
                  std::uint64_t cacheBytes = Ombrelic::PictureCache::kDefaultBytes);
    ~PageImageList() override;

    const Ombrelic::ImageListStore& Images() const { return m_images; }
    KVX::KVX_Control::KVX_ListCtrlEx* List() const { return m_list; }

    void SetLocked(bool bLocked);
    bool IsLocked() const { return m_bLocked; }

    // The add command: the multi-selection picker, then every picked file in the picker's order.
    void AddPicked();
    // Files dropped on the list are added like picked ones.
    void AddDropped(const QStringList& paths);

    // Deletes the record and row nIndex. An index that names no row (-1, or past the last row
    // after an earlier deletion) is no image either.
    DeleteResult DeleteSelected(std::int32_t nIndex);
    // Deletes every record and row; false when refused.
    bool DeleteAll();

  signals:
    // This row became selected (rows being deleted are not reported); a row losing the selection
    // is not reported either.
    void ItemChanged(int nItem);
    // A delete command left the list without rows (also deleting all of an empty list): the page
    // has no current image any more.
    void Emptied();

  private:
    void AddFiles(const QStringList& paths);
    void AddFilesNow(const QStringList& paths);

    QWidget* m_page;
    KVX::KVX_Control::KVX_ListCtrlEx* m_list;
    FileDropFilter* m_dropFilter;
    Ombrelic::ImageListStore m_images;
    QString m_strPickFolder;
    bool m_bLocked = false;
    bool m_bDeletingRows = false;
    // Files handed over while a box of an earlier add is open (a second start of the program
    // answers through the event loop the box runs): added once that add is done, so the rows
    // stay in the records' order.
    bool m_bAdding = false;
    QStringList m_pendingFiles;
};

} // namespace KVX::KVX_Frame
