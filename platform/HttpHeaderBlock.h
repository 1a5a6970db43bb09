#pragma once

#include <string>
#include <vector>

namespace Ombrelic
{

// Splits a block of request headers written as one text ("Name: value\r\n" lines) into its
// header lines. Empty lines add nothing: the client itself ends the header section, and a
// blank line sent among the headers would end it early and spill the rest into the body.
// Every CR or LF separates lines, so no line can carry a line break onto the wire.
std::vector<std::string> SplitHeaderBlock(const std::string& block);

} // namespace Ombrelic
