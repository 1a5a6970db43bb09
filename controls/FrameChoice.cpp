/*
 * Chooses which image of a strip shows a control's state. The table functions give the frame a
 * state asks for, which can lie beyond a short strip; the Choose functions pass that number
 * through FitFrameToStrip with the strip's length and a fallback for disabled controls.
 * SkinButtonFrameTable has no such step here, and its results run from 0 to 4.
 */
#include "controls/FrameChoice.h"

#include <algorithm>

namespace KVX::KVX_Control
{

int FramesOfStyle(int style)
{
    switch (style) {
    case 0:
        return 2;
    case 1:
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 1;
    }
}

// The result may exceed the style's strip: style 0 asks for 2 when pressed but has two frames, so
// ChooseButtonFrame ends at 1.
int ButtonFrameTable(int style, const FrameState& state)
{
    if (state.disabled)
        return 4;
    switch (style) {
    case 0:
    case 1:
        return state.pressed ? 2 : 0;
    case 2:
    case 3:
        // While pressed, hover decides, so dragging off the button shows it released; otherwise
        // hot decides.
        if (state.pressed)
            return state.hover ? 2 : 0;
        return state.hot ? 1 : 0;
    case 4:
        if (state.pressed)
            return state.hover ? 2 : (state.checked ? 3 : 0);
        return state.hot ? 1 : (state.checked ? 3 : 0);
    default:
        return 0;
    }
}

int ButtonExFrameTable(int style, const FrameState& state, int previous)
{
    // The last frame of the strip, so it fits for each style.
    if (state.disabled)
        return FramesOfStyle(style) - 1;
    switch (style) {
    case 0:
    case 1:
        return state.pressed ? 1 : 0;
    case 2:
    case 3:
        return state.checked ? 2 : 0;
    default:
        // Style 4 keeps the frame it had while enabled. Other unlisted styles have one frame, so
        // ChooseButtonExFrame brings them to 0.
        return previous;
    }
}

int SkinButtonFrameTable(const FrameState& state)
{
    if (state.disabled)
        return 4;
    if (state.pressed)
        return state.hover ? 2 : (state.checked ? 3 : 0);
    return state.hot ? 1 : (state.checked ? 3 : 0);
}

int CheckBoxFrameTable(int mode, const FrameState& state)
{
    if (state.disabled && (mode == 2 || mode == 3))
        return 3;
    if (state.checked)
        return mode == 1 ? 1 : 2;
    return (mode == 3 && state.hover) ? 1 : 0;
}

int FitFrameToStrip(int chosen, int frames, bool disabled, int enabledChoice)
{
    // std::clamp needs an upper bound not below 0, so even a count of 0 or less is treated as one
    // frame.
    frames = std::max(1, frames);
    if (chosen >= 0 && chosen < frames)
        return chosen;
    // A strip without a disabled image shows the enabled look: a ticked, disabled box in mode 2
    // asks for 3 of three frames and gets 2, still ticked.
    if (disabled && enabledChoice >= 0 && enabledChoice < frames)
        return enabledChoice;
    return std::clamp(disabled ? enabledChoice : chosen, 0, frames - 1);
}

namespace
{

// A disabled control takes no mouse input: its fallback is the enabled control at rest.
FrameState EnabledAtRest(FrameState state)
{
    // checked is kept, so the fallback still shows whether the control is on.
    state.disabled = false;
    state.pressed = false;
    state.hover = false;
    state.hot = false;
    return state;
}

} // namespace

int ChooseButtonFrame(int style, const FrameState& state)
{
    return FitFrameToStrip(ButtonFrameTable(style, state), FramesOfStyle(style), state.disabled,
                           ButtonFrameTable(style, EnabledAtRest(state)));
}

int ChooseButtonExFrame(int style, const FrameState& state, int previous)
{
    return FitFrameToStrip(ButtonExFrameTable(style, state, previous), FramesOfStyle(style),
                           state.disabled,
                           ButtonExFrameTable(style, EnabledAtRest(state), previous));
}

int ChooseCheckBoxFrame(int mode, const FrameState& state)
{
    return FitFrameToStrip(CheckBoxFrameTable(mode, state), mode + 1, state.disabled,
                           CheckBoxFrameTable(mode, EnabledAtRest(state)));
}

} // namespace KVX::KVX_Control
