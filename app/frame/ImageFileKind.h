#pragma once

#include <string>

// Whether a file is one the metadata page lists: a JPEG or a PNG, judged by its contents or,
// when those say nothing, by its name (the order in which the page's loader judges it). Only
// reads the first bytes of a regular file; anything else (folder, pipe, missing) is not one.
bool IsJpegOrPngFile(const std::string& path);
