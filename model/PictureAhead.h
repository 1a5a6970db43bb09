#pragma once

#include <functional>
#include <future>

#include "model/ImageList.h"
#include "model/PictureCache.h"

namespace Ombrelic
{

// Gives a run the pictures of its records one after another, decoding the next record's picture
// on a thread of its own while the run works on the current one (writes it, waits between rows):
// the decoder helper decodes on the second core while this process encodes.
class PictureAhead
{
  public:
    using Source = std::function<SharedPicture(const _IMAGELIST& record)>;

    explicit PictureAhead(Source source) : m_source(std::move(source)) {}
    // Waits for a decode still under way.
    ~PictureAhead();
    PictureAhead(const PictureAhead&) = delete;
    PictureAhead& operator=(const PictureAhead&) = delete;

    // The picture of `record` (null when it cannot be decoded): the one decoded ahead when that
    // was this record, else decoded now. Then starts decoding `next` ahead, when there is one;
    // `next` must stay in place until it was taken or this goes away.
    SharedPicture Take(const _IMAGELIST& record, const _IMAGELIST* next);

  private:
    Source m_source;
    const _IMAGELIST* m_pAhead = nullptr;
    std::future<SharedPicture> m_ahead;
};

} // namespace Ombrelic
