#include "SearchPageTestSupport.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "TestSettings.h"
#include "controls/KVX_FontStatic.h"
#include "model/FreeImageBitmap.h"

namespace SearchPageTest
{

namespace
{

// Closes the memory stream on every way out of Picture, the throw included.
struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

} // namespace

std::string Picture(FREE_IMAGE_FORMAT format, unsigned width, unsigned height, QRgb colour)
{
    Ombrelic::FreeImageBitmap bitmap(
        FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
    // FreeImage's colour starts with blue here, so red becomes {0, 0, 255, 0}.
    RGBQUAD fill{static_cast<BYTE>(qBlue(colour)), static_cast<BYTE>(qGreen(colour)),
                 static_cast<BYTE>(qRed(colour)), 0};
    if (!bitmap || !FreeImage_FillBackground(bitmap.get(), &fill))
        throw std::runtime_error("cannot make a test picture");
    // GIF takes at most 256 colours, so the 24-bit bitmap is first reduced to a palette. A null
    // result is caught by the check before saving.
    if (format == FIF_GIF)
        bitmap.reset(FreeImage_ColorQuantize(bitmap.get(), FIQ_WUQUANT));
    const std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory());
    if (!bitmap || !FreeImage_SaveToMemory(format, bitmap.get(), memory.get(), 0))
        throw std::runtime_error("cannot encode a test picture");
    BYTE* data = nullptr;
    DWORD size = 0;
    // The pointer leads into the stream's own buffer, so the bytes are copied out before the
    // stream closes. The size is passed on because encoded pictures contain zero bytes.
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

FakeService::FakeService(const std::filesystem::path& folder)
    : m_certificate(OmbrelicTest::MakeTestCertificate(folder, "search-page"))
{
    m_server = std::make_unique<OmbrelicTest::LocalHttpServer>(
        [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        },
        m_certificate);
    // Long enough that a held preview never times out while a test looks at the page.
    m_settings = OmbrelicTest::TestSettings(60, m_certificate.certFile);
    // The port is known once the server exists, so the settings are completed after it.
    m_settings.searchHost = "127.0.0.1:" + std::to_string(m_server->port());
    m_settings.apiKey = "31846027-e5c09a7d3b1f46e82a0c95d7b";
}

FakeService::~FakeService()
{
    // Held answers go out first, so the server can stop.
    Hold(false);
    HoldSearch(false);
    // Stopped here, while the mutex, the files and the flags that its handlers use still exist.
    m_server.reset();
}

// Stands for all later searches until the next call, and replaces status and headers too. A search
// held back gets the answer in force when it is released, not the one at its arrival.
void FakeService::SetAnswer(std::string body, int status,
                            std::vector<std::pair<std::string, std::string>> headers)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(body);
    m_answerStatus = status;
    m_answerHeaders = std::move(headers);
}

void FakeService::SetFile(const std::string& path, std::string body, int status)
{
    std::lock_guard lock(m_mutex);
    m_files[path] = {std::move(body), status};
}

// The flag changes under the lock, so a handler cannot miss the change between testing it and
// going to sleep. Both flags share one condition variable, so all waiters are woken and each tests
// its own flag.
void FakeService::Hold(bool bHold)
{
    {
        std::lock_guard lock(m_mutex);
        m_bHold = bHold;
    }
    m_released.notify_all();
}

void FakeService::HoldSearch(bool bHold)
{
    {
        std::lock_guard lock(m_mutex);
        m_bHoldSearch = bHold;
    }
    m_released.notify_all();
}

// Returns a copy, which stays unchanged while the server goes on recording.
std::vector<SearchRequest> FakeService::SearchRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeService::SlowRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_slowRequests;
}

// Counts requests answered with 404 as well; a path that was never asked for gives 0.
int FakeService::FileRequests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_fileRequests.find(path);
    return found != m_fileRequests.end() ? found->second : 0;
}

// An empty path and a complete address pass unchanged; other paths get the server's address in
// front.
std::string FakeService::Url(const std::string& path) const
{
    if (path.empty() || path.find("://") != std::string::npos)
        return path;
    return m_server->url(path);
}

// An empty preview leaves its field out altogether, while the other two addresses are written even
// when empty. Nothing is escaped, so paths must not contain quotes or backslashes.
std::string FakeService::HitJson(const Hit& hit) const
{
    std::string json = R"({"id":)" + std::to_string(hit.id);
    if (!hit.preview.empty())
        json += R"(,"previewURL":")" + Url(hit.preview) + '"';
    json += R"(,"webformatURL":")" + Url(hit.web) + '"';
    json += R"(,"largeImageURL":")" + Url(hit.large) + '"';
    json += R"(,"imageWidth":)" + std::to_string(hit.width);
    json += R"(,"imageHeight":)" + std::to_string(hit.height);
    json += R"(,"imageSize":)" + std::to_string(hit.size) + "}";
    return json;
}

// The total goes into "total" alone; "totalHits" stays 500 whatever is passed, even for an answer
// without hits.
std::string FakeService::Answer(int total, const std::vector<Hit>& hits) const
{
    std::string text = R"({"total":)" + std::to_string(total) + R"(,"totalHits":500,"hits":[)";
    for (std::size_t i = 0; i < hits.size(); ++i)
        text += (i > 0 ? "," : "") + HitJson(hits[i]);
    return text + "]}";
}

// Holds the lock except while waiting: wait_for gives it up, so tests can still set answers, read
// counts and lift the hold.
void FakeService::Handle(const httplib::Request& request, httplib::Response& response)
{
    std::unique_lock lock(m_mutex);
    if (request.path == "/api/") {
        // Recorded before the wait, so a test can see that a search has arrived while its answer
        // is still held.
        m_requests.push_back({request.get_param_value("q"), request.get_param_value("page")});
        // A guard keeps a broken test from hanging the server for ever.
        m_released.wait_for(lock, std::chrono::seconds(60), [this] { return !m_bHoldSearch; });
        response.status = m_answerStatus;
        for (const auto& [name, value] : m_answerHeaders)
            response.set_header(name, value);
        response.set_content(m_answer, "application/json; charset=utf-8");
        return;
    }
    ++m_fileRequests[request.path];
    if (request.path.starts_with("/slow/")) {
        // Counted before the wait for the same reason: a test takes the count as the sign that the
        // fetch is under way.
        ++m_slowRequests;
        // A guard keeps a broken test from hanging the server for ever.
        m_released.wait_for(lock, std::chrono::seconds(60), [this] { return !m_bHold; });
    }
    // Looked up after the wait, so a file set during the hold is found. A path without a file, as
    // "/w.jpg" in many tests, gives 404.
    const auto found = m_files.find(request.path);
    if (found == m_files.end()) {
        response.status = 404;
        return;
    }
    response.status = found->second.second;
    if (request.path.starts_with("/half/")) {
        // The first half goes out at once, the rest once the test lets it.
        const std::string body = found->second.first;
        // The full length is announced, so the client knows that more is to come. The provider
        // runs after Handle has returned and let go of the lock, hence its own copy of the body.
        response.set_content_provider(
            body.size(), "application/octet-stream",
            [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // For 262144 bytes the first call, at offset 0, sends 131072. The next call starts
                // at 131072, waits for the release and sends the rest.
                const std::size_t half = body.size() / 2;
                if (offset < half)
                    return sink.write(body.data() + offset, half - offset);
                std::unique_lock held(m_mutex);
                m_released.wait_for(held, std::chrono::seconds(60), [this] { return !m_bHold; });
                // Writing may block on the client, so the lock is given up first.
                held.unlock();
                return sink.write(body.data() + offset, body.size() - offset);
            });
        return;
    }
    response.set_content(found->second.first, "application/octet-stream");
}

PageFixture::PageFixture()
    : m_home((m_temp.path() / "home").string()), m_pictures(m_home + "/Pictures"),
      m_service(m_temp.path())
{
    // The home is in place before the page is built, so that downloads land in the test's own
    // picture folder.
    m_scopedHome = OmbrelicTest::MakeDesktopHome(m_home);
    CreatePage(m_service.Settings());
}

PageFixture::~PageFixture()
{
    // The page goes first, as its run may still be using the service and the decoder.
    m_page.reset();
}

void PageFixture::CreatePage(const Ombrelic::DeploymentSettings& settings,
                             std::unique_ptr<Ombrelic::ImageDecoder> decoder)
{
    // The old page has to go before the next line frees the decoder it may be using.
    m_page.reset();
    m_otherDecoder = std::move(decoder);
    // Without a decoder of its own the page gets the fixture's.
    m_page = std::make_unique<CSubImageDownDlg>(
        nullptr, m_otherDecoder ? *m_otherDecoder : m_decoder, settings);
    Ombrelic::ImageSearchOptions options;
    // No pauses, so runs last no longer than their requests; a test that needs a pause sets its
    // own options afterwards.
    options.waits = {std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                     std::chrono::milliseconds(0)};
    m_page->SetSearchOptions(options);
    m_page->resize(904, 518);
    m_page->show();
    // Mouse clicks need a window that is really on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
}

QString PageFixture::Text(int id) const
{
    const auto* label = Control<KVX::KVX_Control::KVX_FontStatic>(id);
    // A missing control gives a text with its id, so the failed comparison names it.
    return label != nullptr ? label->text() : QStringLiteral("<no control %1>").arg(id);
}

QImage PageFixture::Tile(int k) const
{
    const QListWidgetItem* item = ResultList()->item(k);
    if (item == nullptr)
        return {};
    // A fixed format without transparency makes the pixels comparable with qRgb values. A missing
    // item gives an empty image above.
    return item->icon().pixmap(140, 140).toImage().convertToFormat(QImage::Format_RGB32);
}

void PageFixture::Click(int id)
{
    auto* button = Control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void PageFixture::ExpectCommands(bool bSearch, bool bDownload) const
{
    const auto enabled = [this](int id) {
        const auto* button = Control<QAbstractButton>(id);
        return button != nullptr && button->isEnabled();
    };
    for (int id : {kSearch, kPreviousPage, kNextPage})
        EXPECT_EQ(enabled(id), bSearch) << id;
    for (int id : {kDownloadWeb, kDownloadFull})
        EXPECT_EQ(enabled(id), bDownload) << id;
}

void PageFixture::Search(const QString& keyword)
{
    Control<QLineEdit>(kKeyword)->setText(keyword);
    Click(kSearch);
}

// Runs the window's events while it waits, which the run needs to hand its results to the page.
// With no run under way it returns true at once.
bool PageFixture::WaitForRunEnd()
{
    // Generous: only a hang should ever reach it.
    return QTest::qWaitFor([this] { return !m_page->IsRunning(); }, 120000);
}

void PageFixture::ClickTile(int k)
{
    QListWidgetItem* item = ResultList()->item(k);
    ASSERT_NE(item, nullptr) << k;
    const QRect rect = ResultList()->visualItemRect(item);
    ASSERT_TRUE(rect.isValid()) << k;
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(ResultList()->viewport(), Qt::LeftButton, {}, rect.center());
}

// Not for use while a hold is on: the wait would then last until the service's own 60-second guard
// lets the request go.
void PageFixture::SearchFor(int total, const std::vector<Hit>& hits, const QString& keyword)
{
    m_service.SetAnswer(m_service.Answer(total, hits));
    Search(keyword);
    ASSERT_TRUE(WaitForRunEnd());
}

} // namespace SearchPageTest
