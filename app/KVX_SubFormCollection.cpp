/*
 * Switches between pages by index, so pages must be added first: ShowForm hides the current page,
 * records the new index, then shows and repaints that page.
 */
#include "app/KVX_SubFormCollection.h"

#include <cstddef>

#include "pageframe/KVX_PopupBase.h"

namespace KVX::KVX_Util
{

int KVX_SubFormCollection::AddForm(KVX::KVX_Frame::KVX_PopupBase* page)
{
    m_arrForms.push_back(page);
    return static_cast<int>(m_arrForms.size()) - 1;
}

bool KVX_SubFormCollection::ShowForm(int index)
{
    const int count = GetCount();
    if (count == 0 || index >= count || index < -1)
        return false;

    // Nothing is hidden here, as the page to show is already the current one.
    if (index == -1) {
        if (m_nCurForm == -1)
            m_nCurForm = 0;
        index = m_nCurForm;
    } else {
        if (m_nCurForm != -1) {
            KVX::KVX_Frame::KVX_PopupBase* current =
                m_arrForms[static_cast<std::size_t>(m_nCurForm)];
            if (current == nullptr)
                return false;
            current->hide();
        }
        // Recorded so that the next switch knows which page to hide.
        m_nCurForm = index;
    }

    KVX::KVX_Frame::KVX_PopupBase* page = m_arrForms[static_cast<std::size_t>(index)];
    if (page == nullptr)
        return false;
    page->show();
    page->repaint();
    return true;
}

} // namespace KVX::KVX_Util
