#pragma once

namespace Ombrelic::Cli
{

// The whole program: reads the command line (CLI11), runs the command on standard output and
// standard error, and gives the exit status: 0 done, 1 some item or exchange failed, 2 bad
// command line or unusable folder or settings. Never lets an exception out.
int RunCli(int argc, char** argv);

} // namespace Ombrelic::Cli
