#include "LocalHttpServer.h"

#include <stdexcept>

namespace OmbrelicTest
{

LocalHttpServer::LocalHttpServer(Handler handler)
    : m_server(std::make_unique<httplib::Server>()), m_scheme("http")
{
    Start(std::move(handler));
}

LocalHttpServer::LocalHttpServer(Handler handler, const TestCertificate& certificate)
    : m_server(std::make_unique<httplib::SSLServer>(certificate.certFile.c_str(),
                                                    certificate.keyFile.c_str())),
      m_scheme("https")
{
    if (!m_server->is_valid())
        throw std::runtime_error("the https test server cannot use its certificate");
    Start(std::move(handler));
}

void LocalHttpServer::Start(Handler handler)
{
    // One request per connection, so that stopping never waits on an idle kept-alive one.
    m_server->set_keep_alive_max_count(1);
    // Answers go out at once instead of waiting for the client's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("the test server cannot bind to 127.0.0.1");
    // Bound before the thread starts: connections made meanwhile wait in the backlog.
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_finished = true;
    });
}

LocalHttpServer::~LocalHttpServer()
{
    // stop() only reaches a server that is already running.
    while (!m_server->is_running() && !m_finished)
        std::this_thread::yield();
    m_server->stop();
    m_thread.join();
}

std::string LocalHttpServer::url(const std::string& pathAndQuery) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

LocalHttpServer::Handler FixedAnswer(std::string body, int status, std::string contentType)
{
    return [body = std::move(body), status, contentType = std::move(contentType)](
               const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType.c_str());
    };
}

} // namespace OmbrelicTest
