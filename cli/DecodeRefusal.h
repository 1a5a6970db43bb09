#pragma once

#include <string>

namespace Ombrelic::Cli
{

// The reason for a JPEG with more scans than the decoder takes.
extern const char* const kTooManyScansReason;

// Why the decoder gave nothing for a file. First what can be told without the file's bytes: it
// is missing, is no regular file, cannot be opened, or is empty. Then the decoder's own cause
// (`decoderCause`, ImageDecoder::RefusalCause: its helper ended on the file, it took too long),
// when it gave one. Otherwise the file's header as our walker reads it: a picture past the
// decode bound is "larger than the decode bound (W x H pixels)", a JPEG with more scans than the
// decoder takes (counted by our walker) says so, one whose header reads well is
// "damaged: ..." (its picture data does not decode); anything else is not a JPEG or PNG
// picture, or is damaged before its header ends.
std::string DecodeRefusalReason(const std::string& path, const std::string& decoderCause = {});

} // namespace Ombrelic::Cli
