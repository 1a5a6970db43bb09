#pragma once

#include <cstdint>
#include <string>

#include <QStringList>

class CMetaDelInfoDlg;

namespace Ombrelic
{
class ImageListStore;
struct DialogControl;
} // namespace Ombrelic

namespace KVX::KVX_Frame
{

class ImageListPanel;
class TemplateControls;

// What every image page has through its image-list panel: the records, the save folder, the
// progress window and run state, and the add, delete and save-folder commands; and what the
// panel asks of the page in turn.
class ImageListPage
{
  public:
    // The page's current image (-1: none), the one the delete command deletes.
    virtual std::int32_t SelectedIndex() const = 0;
    // The image list's selection changed at this row (-1: no row).
    virtual void OnImageListItemChanged(int nItem) = 0;

    const Ombrelic::ImageListStore& Images() const;
    const std::string& SavePath() const;
    const std::string& SettingsFolder() const;
    CMetaDelInfoDlg* ProgressDialog() const;
    // Whether the page's whole-list run is active, and whether it waits for its completion box.
    bool IsRunning() const;
    bool IsAwaitingCompletion() const;

    // Command handlers, run on the user-interface thread.
    void OnAddImage();
    void OnDeleteSelectedImage();
    void OnDeleteAllImages();
    void OnSetSavePath();
    // Files handed to the program (its command line, a second start) are added as picked ones:
    // the same checks and messages; refused while the run is active.
    void AddFiles(const QStringList& paths);

  protected:
    ImageListPage() = default;
    ~ImageListPage() = default;
    ImageListPage(const ImageListPage&) = delete;
    ImageListPage& operator=(const ImageListPage&) = delete;

  private:
    friend class ImageListPanel;

    // Makes the control of one of the page's own rows; a row it does not know it leaves out.
    virtual void CreatePageControl(const TemplateControls& controls,
                                   const Ombrelic::DialogControl& row) = 0;
    // The list lost its last row: the page has no current image any more.
    virtual void EmptyCurrentImage() = 0;

    // The page's panel, which names itself here while it lives.
    ImageListPanel* m_panel = nullptr;
};

} // namespace KVX::KVX_Frame
