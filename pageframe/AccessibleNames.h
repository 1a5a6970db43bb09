#pragma once

#include <initializer_list>
#include <utility>

class QWidget;

namespace KVX::KVX_Frame
{

// Names a page's controls for a screen reader, found by their ids: each field of `labelled` by
// the label beside it (which becomes its buddy), each control of `named` by the given text
// (UTF-8). Ids the page does not have are passed over.
void NameControls(QWidget* page, std::initializer_list<std::pair<int, int>> labelled,
                  std::initializer_list<std::pair<int, const char*>> named);

} // namespace KVX::KVX_Frame
