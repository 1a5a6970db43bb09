// ombrelic-cli: Ombrelic's metadata removal, variants and image search from a terminal, built on
// the same core libraries as the program (see CliApp.h).

#include "cli/CliApp.h"
#include "platform/PixelBufferReuse.h"

int main(int argc, char** argv)
{
    Ombrelic::KeepPixelBuffersForReuse();
    return Ombrelic::Cli::RunCli(argc, argv);
}
