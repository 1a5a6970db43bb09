/*
 * Turns one fetched result page into text rows or JSON lines. FetchSearchPage does the searching
 * and brings either an answer or an error text; the loop then prints one line per hit in answer
 * order. A page without hits still ends with 0, because only a missing answer counts as failure.
 */
#include "cli/SearchCommand.h"

#include "cli/CliJson.h"
#include "cli/SearchPageFetch.h"
#include "cli/TerminalText.h"
#include "imagedown/SearchServiceCredit.h"

namespace Ombrelic::Cli
{

int RunSearch(const SearchOptions& options, const DeploymentSettings& settings, CliOutput& output)
{
    const SearchPageOutcome outcome = FetchSearchPage(settings, options.keyword, options.nPage);
    if (!outcome.answer) {
        output.Error(outcome.error);
        return 1;
    }
    const SearchAnswer& answer = *outcome.answer;
    // Whoever shows the service's hits says where they come from; JSON lines keep to the hits.
    const std::string credit = std::string("# ") + kSearchServiceCredit;
    if (options.bJson) {
        output.Note(credit);
    } else {
        // The total counts the whole search, while the last number counts the rows that follow on
        // this page.
        output.Line("# total " + std::to_string(answer.nTotal) + ", page " +
                    std::to_string(options.nPage) + ", " + std::to_string(answer.hits.size()) +
                    " hits");
        output.Line(credit);
    }
    for (const SearchHit& hit : answer.hits) {
        const _IMAGEDOWN& record = hit.record;
        if (options.bJson) {
            Json::Value line(Json::objectValue);
            line["id"] = record.nId;
            line["width"] = record.nImageWidth;
            line["height"] = record.nImageHeight;
            line["size"] = record.nImageSize;
            line["webformatURL"] = record.strWebformatURL;
            line["largeImageURL"] = record.strLargeImageURL;
            // The preview address appears in JSON alone; the text rows keep to six columns.
            line["previewURL"] = hit.strPreviewURL;
            output.Line(JsonLine(line));
        } else {
            // The addresses are server text, so they go through TerminalText: a tab inside one
            // would come out as \x09 and cannot add a column.
            output.Line(std::to_string(record.nId) + "\t" + std::to_string(record.nImageWidth) +
                        "\t" + std::to_string(record.nImageHeight) + "\t" +
                        std::to_string(record.nImageSize) + "\t" +
                        TerminalText(record.strWebformatURL) + "\t" +
                        TerminalText(record.strLargeImageURL));
        }
    }
    return 0;
}

} // namespace Ombrelic::Cli
