#pragma once

#include <FreeImage.h>
#include <QImage>

// A tile of the result list as an image the list can show: the 24-bit tile bitmap, top row
// first. Null for a null or empty bitmap. Safe on any thread (a QImage, not a pixmap).
QImage TileImage(FIBITMAP* tile);
