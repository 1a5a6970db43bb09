#pragma once

#include <memory>
#include <string>

#include <curl/curl.h>

namespace Ombrelic
{

// Owning wrappers for the libcurl objects the HTTP layer uses, so that every return path
// releases them.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaderList = std::unique_ptr<curl_slist, CurlListDeleter>;

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrlHandle = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// A new easy handle (empty on failure); libcurl's global set-up runs once before the first.
CurlEasyHandle OpenCurlEasyHandle();

// Appends one line to the list; throws std::bad_alloc when libcurl cannot.
void AppendCurlHeader(CurlHeaderList& list, const std::string& line);

} // namespace Ombrelic
