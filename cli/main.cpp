// ombrelic-cli: Ombrelic's metadata removal, variants and image search from a terminal, built on
// the same core libraries as the program (see CliApp.h).

#include "cli/CliApp.h"

int main(int argc, char** argv)
{
    return Ombrelic::Cli::RunCli(argc, argv);
}
