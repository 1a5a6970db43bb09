#pragma once

#include <QImage>

namespace OmbrelicResGen
{

// The tab image list: seven 15 x 15 images on magenta. 1 search (magnifier over a picture),
// 2 meta tag removal (tag with a cross), 3 image change (sliders); 0 picture, 4 folder,
// 5 download, 6 information are spares in the same style.
QImage TabIconStrip();

} // namespace OmbrelicResGen
