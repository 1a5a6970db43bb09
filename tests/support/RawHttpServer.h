#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OmbrelicTest
{

// A bare TCP server on 127.0.0.1 for tests that must see or shape the exact bytes of an
// exchange, below any HTTP library.
class RawHttpServer
{
  public:
    enum class Behaviour {
        Answer,  // read the request, write the canned answer as it stands, close
        HangUp,  // accept and close at once, reading nothing
        Ignore,  // listen but never accept: the connection opens and nothing ever comes back
        Trickle, // as Answer, but the answer goes out in twenty pieces, kTricklePause apart
        Endless, // as Answer, then `repeat` again and again until the client goes away
        // as Answer, the head at once, then the body one byte at a time, kByteTricklePause
        // apart: never silent for long, yet slow without end for a body of any length
        ByteTrickle,
    };
    static constexpr std::chrono::milliseconds kTricklePause{150};
    static constexpr std::chrono::milliseconds kByteTricklePause{400};

    explicit RawHttpServer(std::string answer, Behaviour behaviour = Behaviour::Answer,
                           std::string repeat = {});
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const; // "http://127.0.0.1:<port>" + path

    // Every byte that each connection sent until the client closed it, in arrival order. Waits
    // until `count` connections have ended (a generous guard keeps a broken test from hanging).
    std::vector<std::string> WaitForRequests(std::size_t count);

  private:
    void Serve();
    void Handle(int connection);

    std::string m_answer;
    Behaviour m_behaviour;
    std::string m_repeat;
    int m_listener = -1;
    int m_port = 0;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
};

// An HTTP/1.1 answer with Content-Length and "Connection: close" around the body.
std::string HttpAnswer(const std::string& body, int status = 200,
                       const std::string& contentType = "text/xml");

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int ClosedLocalPort();

} // namespace OmbrelicTest
