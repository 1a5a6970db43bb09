#pragma once

#include <QImage>

namespace OmbrelicResGen
{

// List header strips, 24 high, each with the blue top line: the left edge of the first column
// (1 wide), the background and column face (1 wide), and the divider (2 wide: a light and a grey
// column).
QImage HeaderFirstStrip();
QImage HeaderBackStrip();
QImage HeaderDividerStrip();

} // namespace OmbrelicResGen
