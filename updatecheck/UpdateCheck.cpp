#include "updatecheck/UpdateCheck.h"

#include <pugixml.hpp>

#include "updatecheck/PostRequest.h"
#include "updatecheck/WellFormedXml.h"

namespace Ombrelic
{

int CheckUpdate(const DeploymentSettings& settings, std::string& ownVersion)
{
    ownVersion = GetFileVersionText();
    return CheckUpdateFor(settings, ownVersion);
}

int CheckUpdateFor(const DeploymentSettings& settings, const std::string& ownVersion)
{
    if (settings.updateUrl.empty())
        return 0;

    // The result code does not matter: a failed request leaves the answer empty, and an empty
    // text is no document.
    std::string answer;
    SendPostRequest(settings, settings.updateUrl, std::string(), answer);
    return CompareUpdateAnswer(answer, ownVersion);
}

int CompareUpdateAnswer(const std::string& answer, const std::string& ownVersion)
{
    pugi::xml_document document;
    if (!IsWellFormedXml(answer) || !document.load_buffer(answer.data(), answer.size()))
        return 0;
    const std::string published = document.document_element().child("VER").child_value();
    return published != ownVersion ? 1 : 0;
}

} // namespace Ombrelic
