#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/FreeImageBitmap.h"

namespace OmbrelicTest
{

// A photo-like 24-bit picture: colour gradients, a disc, a bar and fine grain.
Ombrelic::FreeImageBitmap PhotoPicture(unsigned width, unsigned height);

// The picture as a camera writes it: JPEG at quality 90 with 4:2:0 subsampling, JFIF and a colour
// profile (APP2 ICC_PROFILE), and metadata of every kind: EXIF (with Orientation `orientation`),
// XMP, IPTC (Photoshop resources) and a comment.
std::string CameraJpeg(unsigned width, unsigned height, int orientation);

// A PNG as an editor writes it: the picture with a colour profile (iCCP), gAMA, cHRM and pHYs,
// and metadata chunks tEXt, zTXt, iTXt, eXIf and tIME.
std::string EditorPng(unsigned width, unsigned height);

// A PNG's chunks in order, each whole (length, type, data, CRC); empty when the bytes are not a
// PNG whose chunks all fit.
std::vector<std::string> PngChunks(std::string_view png);

// A JPEG from its first scan (SOS) to its end: the compressed data and what follows it; empty
// when no scan comes.
std::string_view JpegScanData(std::string_view jpeg);

} // namespace OmbrelicTest
