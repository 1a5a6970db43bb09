#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "TestCertificate.h"

namespace OmbrelicTest
{

// An HTTP or HTTPS server on 127.0.0.1, running for the life of the object, that answers every
// GET and POST on any path with the handler given.
class LocalHttpServer
{
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalHttpServer(Handler handler);                            // http
    LocalHttpServer(Handler handler, const TestCertificate& certificate); // https
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return m_port; }
    // "http(s)://127.0.0.1:<port>" + path
    std::string url(const std::string& pathAndQuery) const;

  private:
    void Start(Handler handler);

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    int m_port = 0;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

// A handler that answers with a fixed body, any status and type.
LocalHttpServer::Handler FixedAnswer(std::string body, int status = 200,
                                     std::string contentType = "text/xml");

} // namespace OmbrelicTest
