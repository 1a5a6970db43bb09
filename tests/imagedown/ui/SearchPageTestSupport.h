#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <FreeImage.h>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "PageTestSupport.h"
#include "TestCertificate.h"
#include "TestFiles.h"
#include "decoder/InProcessDecoder.h"
#include "imagedown/ui/CSubImageDownDlg.h"
#include "imagedown/ui/CThumbImg_InfoDlg.h"
#include "platform/DeploymentSettings.h"
#include "res/ControlIds.h"

class QListWidget;

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace SearchPageTest
{

using OmbrelicTest::MessageRecorder;
using OmbrelicTest::ScopedHome;
// The page's controls by the names of their ids.
using enum Ombrelic::ControlId::ImageDownPage;

// One hit of a search answer as the service sends it; the addresses are paths on the test's
// server, or whole addresses when they hold "://".
struct Hit {
    int id = 0;
    std::string preview;
    std::string web;
    std::string large;
    int width = 640;
    int height = 427;
    int size = 2457600;
};

// A search request as the service saw it.
struct SearchRequest {
    std::string q;
    std::string page;
};

// A picture of one colour, encoded as the format says (PNG, JPEG, GIF).
std::string Picture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height, QRgb colour);

// The service on a local HTTPS server: "/api/" answers the search with the answer set; every
// other path gives its file, 404 when it has none. Files under "/slow/", and with HoldSearch the
// search answers too, are held back while the test holds them; files under "/half/" send their
// first half and hold back the rest.
class FakeService
{
  public:
    explicit FakeService(const std::filesystem::path& folder);
    ~FakeService();

    // The search answer, with header lines of its own ("Name", "value").
    void SetAnswer(std::string body, int status = 200,
                   std::vector<std::pair<std::string, std::string>> headers = {});
    void SetFile(const std::string& path, std::string body, int status = 200);
    void Hold(bool bHold);
    void HoldSearch(bool bHold);

    std::vector<SearchRequest> SearchRequests() const;
    // Requests for paths under "/slow/" that have come in.
    int SlowRequests() const;
    // Requests for any path other than the search that have come in.
    int FileRequests(const std::string& path) const;

    // The whole address of a path; a whole address stays as it is.
    std::string Url(const std::string& path) const;
    std::string HitJson(const Hit& hit) const;
    std::string Answer(int total, const std::vector<Hit>& hits) const;

    const Ombrelic::DeploymentSettings& Settings() const { return m_settings; }

  private:
    void Handle(const httplib::Request& request, httplib::Response& response);

    OmbrelicTest::TestCertificate m_certificate;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bHold = false;
    bool m_bHoldSearch = false;
    std::vector<std::pair<std::string, std::string>> m_answerHeaders;
    std::map<std::string, int> m_fileRequests;
    std::string m_answer = R"({"total":0,"hits":[]})";
    int m_answerStatus = 200;
    std::map<std::string, std::pair<std::string, int>> m_files;
    std::vector<SearchRequest> m_requests;
    int m_slowRequests = 0;
    std::unique_ptr<OmbrelicTest::LocalHttpServer> m_server;
    Ombrelic::DeploymentSettings m_settings;
};

// A search page in a home folder of its own, shown, its service on a local server, its boxes
// recorded, its pauses short.
class PageFixture : public ::testing::Test
{
  protected:
    PageFixture();
    ~PageFixture() override;

    // Creates (again) the page with these settings and the in-process decoder or the given one
    // (which the fixture then keeps); the previous page is destroyed first.
    void CreatePage(const Ombrelic::DeploymentSettings& settings,
                    std::unique_ptr<Ombrelic::ImageDecoder> decoder = nullptr);
    void DestroyPage() { m_page.reset(); }

    template <typename T> T* Control(int id) const
    {
        return m_page->findChild<T*>(QString::number(id), Qt::FindDirectChildrenOnly);
    }
    QListWidget* ResultList() const { return m_page->ResultList(); }
    // The text of a label or value.
    QString Text(int id) const;
    // The picture of tile k.
    QImage Tile(int k) const;

    void Click(int id);
    // Whether the search and paging buttons, and the download buttons, are enabled.
    void ExpectCommands(bool bSearch, bool bDownload) const;
    // Types the keyword into the keyword box (replacing what it held) and clicks 검색.
    void Search(const QString& keyword);
    // Lets the user-interface thread run until the worker's run is over.
    bool WaitForRunEnd();
    // Clicks tile k as a user would.
    void ClickTile(int k);
    // The search that most tests start from: one answer of these hits, searched for "sky".
    void SearchFor(int total, const std::vector<Hit>& hits, const QString& keyword = "sky");

    OmbrelicTest::TempDir m_temp;
    std::string m_home;
    std::string m_pictures;
    std::unique_ptr<ScopedHome> m_scopedHome;
    FakeService m_service;
    Ombrelic::InProcessDecoder m_decoder;
    std::unique_ptr<Ombrelic::ImageDecoder> m_otherDecoder;
    MessageRecorder m_messages;
    std::unique_ptr<CSubImageDownDlg> m_page;
};

} // namespace SearchPageTest
