#pragma once

#include <cstdint>
#include <string>

namespace OmbrelicTest
{

// A valid 8-bit grey PNG of `width` x `height` black pixels, written a line at a time without
// holding the pixels: a decompression bomb. Its pixels compress about two hundred to one, so a
// picture that decodes to a gibibyte takes about 5 MB; `smallest` compresses them as far as zlib
// goes, about a thousand to one (1 MB for that gibibyte), and takes twice as long to make.
std::string GreyBombPng(std::uint32_t width, std::uint32_t height, bool smallest = false);

// A valid progressive JPEG of `width` x `height` grey pixels whose last scan is repeated until it
// holds `repeats` copies of it: each scan is a few bytes, and each costs the decoder a pass over
// the whole picture.
std::string ScanBombJpeg(unsigned width, unsigned height, unsigned repeats);

// The scans (start-of-scan markers) of a JPEG as FreeImage writes it: outside the markers, its
// compressed data never holds 0xFF 0xDA.
unsigned CountScanMarkers(const std::string& jpeg);

} // namespace OmbrelicTest
