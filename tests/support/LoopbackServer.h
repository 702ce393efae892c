// An HTTP server on 127.0.0.1 and an ephemeral port, run in-process for one test. Register
// handlers on server() first, then start(); the destructor raises stopping() (for handlers
// that wait or stall, which must poll it), stops the server and joins its thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <httplib.h>

namespace keel::test {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    // Starts answering; returns once the server is listening.
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by the path (which starts with '/').
    std::string url(const std::string& path) const;
    bool stopping() const { return stopping_.load(); }

    // Sleeps in small steps for up to `seconds`, returning early when the server stops.
    void stall(double seconds) const;

    // A loopback port with nothing listening on it (bound and closed again just now).
    static int closedPort();
    // A loopback port this process keeps bound without listening, for as long as it runs: a
    // connection to it is refused at once, and no other program can start answering on it.
    static int refusingPort();

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

}  // namespace keel::test
