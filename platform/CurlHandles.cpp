#include "platform/CurlHandles.h"

#include <mutex>
#include <new>

namespace Ombrelic
{

CurlEasyHandle OpenCurlEasyHandle()
{
    static std::once_flag initialised;
    static CURLcode initCode = CURLE_OK;
    std::call_once(initialised, [] { initCode = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (initCode != CURLE_OK)
        return nullptr;
    return CurlEasyHandle(curl_easy_init());
}

void AppendCurlHeader(CurlHeaderList& list, const std::string& line)
{
    // curl_slist_append returns the head of the list, or null leaving the list as it was.
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (head == nullptr)
        throw std::bad_alloc();
    if (!list)
        list.reset(head);
}

} // namespace Ombrelic
