#pragma once

#include <vector>

namespace KVX::KVX_Frame
{
class KVX_PopupBase;
}

namespace KVX::KVX_Util
{

// The tool pages in tab order; shows one at a time. The pages are not owned: the main window
// creates and deletes them.
class KVX_SubFormCollection
{
  public:
    // Appends a page and returns its index (= its tab index).
    int AddForm(KVX::KVX_Frame::KVX_PopupBase* page);

    // Makes the page at the index the visible one. -1 shows the current page again (page 0
    // when none was shown yet). False for an empty collection, an index out of range or a
    // page without a window; see the steps in the source for what has changed by then.
    bool ShowForm(int index);

    int GetCount() const { return static_cast<int>(m_arrForms.size()); }
    int GetCurForm() const { return m_nCurForm; }

  private:
    std::vector<KVX::KVX_Frame::KVX_PopupBase*> m_arrForms;
    int m_nCurForm = -1;
};

} // namespace KVX::KVX_Util
