/*
 * Keeps the page's state as a few flags and the selected index, and answers each event with what
 * the preview has to do. The events change the state; Enables derives all control states from it
 * afresh, so it has to be asked again after a change.
 */
#include "adjust/AdjustPageState.h"

namespace Ombrelic
{

AdjustPageEnables AdjustPageState::Enables() const
{
    AdjustPageEnables enables;
    enables.bTone = HasCurrentImage();
    enables.bAngle = m_bRotate;
    enables.bAutoCount = m_bAuto;
    enables.bFlip = !m_bAuto;
    enables.bCrop = !m_bAuto;
    enables.bCommands = !m_bRunning;
    return enables;
}

AdjustPreviewAction AdjustPageState::ImageSelected(std::int32_t nItem, bool bListEmpty)
{
    if (nItem == -1 || bListEmpty)
        return AdjustPreviewAction::None;
    m_nSelectedIndex = nItem;
    // The new image shows as it is, whatever the sliders say, until a slider or the flip moves.
    return AdjustPreviewAction::ShowSource;
}

void AdjustPageState::ImagesEmptied()
{
    m_nSelectedIndex = -1;
}

AdjustPreviewAction AdjustPageState::SliderMoved(bool bHasSource)
{
    // Set even without a current image, so a slider moved earlier still makes a later flip render
    // the full chain.
    m_bSliderMoved = true;
    return HasCurrentImage() && bHasSource ? AdjustPreviewAction::Render
                                           : AdjustPreviewAction::None;
}

AdjustPreviewAction AdjustPageState::FlipToggled(bool bHasSource) const
{
    if (!HasCurrentImage() || !bHasSource)
        return AdjustPreviewAction::None;
    // Selecting another image does not clear the flag; DefaultsPressed does.
    return m_bSliderMoved ? AdjustPreviewAction::Render : AdjustPreviewAction::RenderPlain;
}

void AdjustPageState::AutoToggled(bool bOn)
{
    m_bAuto = bOn;
}

void AdjustPageState::RotateToggled(bool bOn)
{
    m_bRotate = bOn;
}

AdjustPreviewAction AdjustPageState::DefaultsPressed()
{
    // The automatic mode and the running flag keep their values here.
    m_bRotate = false;
    m_bSliderMoved = false;
    return HasCurrentImage() ? AdjustPreviewAction::ShowSource : AdjustPreviewAction::None;
}

void AdjustPageState::RunningChanged(bool bRunning)
{
    m_bRunning = bRunning;
}

} // namespace Ombrelic
