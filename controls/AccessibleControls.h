#pragma once

class QLabel;
class QSlider;
class QWidget;

namespace KVX::KVX_Control
{

// Makes the painted controls visible to a screen reader: the tab control lists its tabs (role
// page tab, named by their texts, selected as the user selects them) before the pages it holds,
// and a slider whose position is shown with an offset (the pages show 0 for the middle of
// 0..200) reports the shown value (every slider gets this interface; without an offset it
// reports its position). Installed once, before the first window is made.
void InstallAccessibleControls();

// The slider reports value() - offset as its value, as the page's text beside it shows it.
void SetShownValueOffset(QSlider* slider, int offset);

// The label names the field for a screen reader: it becomes the field's buddy, and the field's
// accessible name is the label's text without its closing colon ("저장경로:" names "저장경로").
void NameByLabel(QLabel* label, QWidget* field);

} // namespace KVX::KVX_Control
