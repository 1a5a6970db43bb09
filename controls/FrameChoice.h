#pragma once

namespace KVX::KVX_Control
{

// What a skinned control knows about itself when it paints.
struct FrameState {
    bool pressed = false; // the button is held down with the mouse over it
    bool hover = false;   // the mouse is over the control
    bool hot = false;     // hover, and not a press that was dragged off the control
    bool checked = false; // the latched (button) or check state
    bool disabled = false;
};

// The one place that turns (control, state) into the frame to draw. The *Table functions
// give the controls' frame tables as they stand; the Choose* functions give the frame that is
// drawn, which is the table's frame whenever the strip holds it.
//
// A few style and mode combinations pick a frame past their strip (a disabled two-frame
// button asks for frame 4). Then a disabled control shows what it would show enabled and at
// rest (not pressed, mouse elsewhere), and any other state shows the strip's last frame, so
// nothing is ever drawn from outside the strip.

// Frames in a button strip of a style: 2, 3, 3, 4, 5 for styles 0 to 4; 1 for any other.
int FramesOfStyle(int style);

int ButtonFrameTable(int style, const FrameState& state);
int ButtonExFrameTable(int style, const FrameState& state, int previous);
int SkinButtonFrameTable(const FrameState& state);
int CheckBoxFrameTable(int mode, const FrameState& state);

int ChooseButtonFrame(int style, const FrameState& state);
int ChooseButtonExFrame(int style, const FrameState& state, int previous);
int ChooseCheckBoxFrame(int mode, const FrameState& state);

// A chosen frame fitted to a strip of `frames` frames (see above); enabledChoice is the
// frame the table gives for the same state with the control enabled and at rest.
int FitFrameToStrip(int chosen, int frames, bool disabled, int enabledChoice);

} // namespace KVX::KVX_Control
