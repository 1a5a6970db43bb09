#pragma once

#include <cstdint>
#include <string>

#include "cli/CliOutput.h"
#include "imagedown/DownloadFileName.h"
#include "platform/DeploymentSettings.h"

namespace Ombrelic::Cli
{

// `ombrelic-cli download --id ID (--web|--full) [--page N] [-o DIR] KEYWORD`
struct DownloadOptions {
    std::string keyword;
    std::int32_t nId = 0;
    DownloadKind kind = DownloadKind::Web;
    std::int32_t nPage = 1;   // the result page that holds the hit
    std::string outputFolder; // empty: the pictures folder, as the page does
};

// Finds the hit with the id on the result page (as `search` lists it) and saves its web-size or
// full-size picture as the search page does: named "<keyword>_Web_<id>" or "<keyword>_Full_<id>"
// with ".png" or ".jpg" after its address, under the page's safe forms (no character that leaves
// the folder, only a whole 200 answer, written whole or not at all). Prints "saved: PATH". 0 when
// saved; 1 when the search, the hit or the download fails; 2 for an unusable output folder.
int RunDownload(const DownloadOptions& options, const DeploymentSettings& settings,
                CliOutput& output);

} // namespace Ombrelic::Cli
