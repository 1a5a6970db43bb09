#pragma once

#include <functional>
#include <string>

#include "pageframe/PageWorker.h"
#include "platform/DeploymentSettings.h"

// Runs one download of the search page (DownloadImage) on the page's worker (PageWorker), so the
// window keeps answering while the picture arrives; its outcome comes back as a call queued onto
// the user-interface thread. The page must outlive the worker; destroying the page stops the
// download (the exchange is cut off within about a second, no file is left) and waits for it.
class DownloadThread : public KVX::KVX_Frame::PageWorker
{
  public:
    struct Job {
        Ombrelic::DeploymentSettings settings;
        std::string picturesFolder; // empty: there is none, the download fails
        std::string url;
        std::string name; // without folder or extension
    };

    // Each is called on the user-interface thread.
    struct UiCalls {
        // The HTTP client cannot be set up: the download waits until this call (a box) is over.
        std::function<void()> webInitFailed;
        // The download's last call: true when the file is in place.
        std::function<void(bool bDone)> finished;
    };

    using PageWorker::PageWorker;

    // False, starting nothing, while a download is under way.
    bool Start(Job job, UiCalls calls);
};
