#pragma once

#include <cstdint>

namespace Ombrelic
{

// What the variant page enables. The tone sliders and the default button go together.
struct AdjustPageEnables {
    bool bTone = false;      // gamma, brightness and contrast sliders, default button
    bool bAngle = false;     // rotation slider
    bool bAutoCount = false; // number of automatic variants
    bool bFlip = true;       // flip check box
    bool bCrop = true;       // edge crop list
    bool bCommands = true;   // add, delete, save folder and whole-list buttons

    bool operator==(const AdjustPageEnables&) const = default;
};

// What the preview box must do after an event.
enum class AdjustPreviewAction {
    None,
    ShowSource,  // make the preview copy of the current image again and show it unaltered
    RenderPlain, // show the preview copy unaltered but for the flip
    Render,      // render the preview copy with the controls' values
};

// The rules of the variant page: which image is current, whether a slider moved since the image
// or the defaults came, which controls can be used, and what the preview does. The page forwards
// its events here and applies Enables() and the returned actions; every call comes from the
// page's thread.
//
// The image shows as it is until a slider moves; after that the flip renders the whole chain.
// The automatic mode swaps the variant count for the flip and the crop and leaves the tone
// sliders as they are: they are simply not read then.
class AdjustPageState
{
  public:
    std::int32_t SelectedIndex() const { return m_nSelectedIndex; }
    bool HasCurrentImage() const { return m_nSelectedIndex != -1; }
    bool IsSliderMoved() const { return m_bSliderMoved; }
    AdjustPageEnables Enables() const;

    // A row became current; a row of no list (-1, or an empty list) changes nothing.
    AdjustPreviewAction ImageSelected(std::int32_t nItem, bool bListEmpty);
    // The list lost its last row: no image is current any more.
    void ImagesEmptied();
    // bHasSource: the preview holds a copy of the current image.
    AdjustPreviewAction SliderMoved(bool bHasSource);
    AdjustPreviewAction FlipToggled(bool bHasSource) const;
    void AutoToggled(bool bOn);
    void RotateToggled(bool bOn);
    // The adjustments go back to their rest: no slider moved, no rotation.
    AdjustPreviewAction DefaultsPressed();
    // A whole-list run reads the records: the commands that change them wait.
    void RunningChanged(bool bRunning);

  private:
    std::int32_t m_nSelectedIndex = -1;
    bool m_bSliderMoved = false;
    bool m_bAuto = false;
    bool m_bRotate = false;
    bool m_bRunning = false;
};

} // namespace Ombrelic
