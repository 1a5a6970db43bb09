#pragma once

#include "decoder/SharedAnswerFile.h"

namespace OmbrelicHelper
{

// `ombrelic-decoder --check-sandbox <what> [argument]`, for the tests: with `answer` made as for
// decoding, enters the sandbox and tries the one escape named, on descriptor 3 where it needs
// one. Exits with 0 when it was refused, 1 when it was not, 2 when the check could not run.
// `namespaces <home>` looks at the helper's surroundings instead: 0 when it sees no network
// interface but loopback, no home folder and no /tmp.
int CheckSandbox(const char* what, const char* argument, Ombrelic::SharedAnswerFile& answer);

} // namespace OmbrelicHelper
