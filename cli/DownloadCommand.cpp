/*
 * Saves one picture of a result page through checks that run from cheap to costly: the folder, the
 * search, the id among the hits, the file name, then the transfer. The first step that fails
 * prints its reason and ends the run, so nothing is searched or fetched for a folder that cannot
 * take the file.
 */
#include "cli/DownloadCommand.h"

#include <algorithm>

#include "cli/CliFolders.h"
#include "cli/SearchPageFetch.h"
#include "imagedown/DownloadImage.h"

namespace Ombrelic::Cli
{

int RunDownload(const DownloadOptions& options, const DeploymentSettings& settings,
                CliOutput& output)
{
    const std::string folder =
        options.outputFolder.empty() ? PicturesFolder() : options.outputFolder;
    if (const std::optional<std::string> problem = OutputFolderProblem(folder)) {
        output.Error(*problem);
        return 2;
    }
    const SearchPageOutcome outcome = FetchSearchPage(settings, options.keyword, options.nPage);
    if (!outcome.answer) {
        output.Error(outcome.error);
        return 1;
    }
    const std::vector<SearchHit>& hits = outcome.answer->hits;
    // The id is looked up on the requested page alone; a hit that has moved to another page counts
    // as not found.
    const auto hit = std::find_if(hits.begin(), hits.end(),
                                  [&](const SearchHit& h) { return h.record.nId == options.nId; });
    if (hit == hits.end()) {
        output.Error("선택한 이미지가 없습니다 (no hit with id " + std::to_string(options.nId) +
                     " on page " + std::to_string(options.nPage) + ")");
        return 1;
    }
    const std::string& url = options.kind == DownloadKind::Web ? hit->record.strWebformatURL
                                                               : hit->record.strLargeImageURL;
    const std::string name = MakeDownloadName(options.kind, options.keyword, options.nId);
    // The name with its ending serves this check and the closing message, while DownloadImage gets
    // the bare name and the address.
    const std::optional<std::string> fileName = DownloadFileName(name, url);
    if (!fileName) {
        output.Error("다운로드실패 (the keyword gives no usable file name)");
        return 1;
    }
    // The callback just prints; the exit code comes from bSaved.
    const bool bSaved = DownloadImage(settings, folder, url, name, [&] {
        output.Error("웹초기화 실패! (the HTTP client could not be set up)");
    });
    if (!bSaved) {
        output.Error("다운로드실패 (download failed: " +
                     (url.empty() ? "the hit has no address" : url) + ")");
        return 1;
    }
    output.Line("saved: " + folder + "/" + *fileName);
    return 0;
}

} // namespace Ombrelic::Cli
