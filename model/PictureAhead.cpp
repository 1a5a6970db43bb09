/*
 * Keeps at most one decode under way, remembered by its record's address, and settles it at the
 * next Take before another starts.
 */
#include "model/PictureAhead.h"

namespace Ombrelic
{

PictureAhead::~PictureAhead()
{
    if (m_ahead.valid())
        m_ahead.wait();
}

SharedPicture PictureAhead::Take(const _IMAGELIST& record, const _IMAGELIST* next)
{
    SharedPicture picture;
    bool decoded = false;
    if (m_ahead.valid()) {
        // get() waits and empties the future; a picture decoded for another record is dropped.
        SharedPicture ahead = m_ahead.get();
        if (m_pAhead == &record) {
            picture = std::move(ahead);
            decoded = true;
        }
    }
    m_pAhead = nullptr;
    if (!decoded)
        picture = m_source(record);
    if (next != nullptr) {
        m_pAhead = next;
        m_ahead = std::async(std::launch::async, m_source, std::cref(*next));
    }
    return picture;
}

} // namespace Ombrelic
