// Makes one request from a worker, waits for its answer and returns from main: a program that
// uses the network and exits normally. It links Keel alone, as the game and the tools do (the
// test programs' loopback server sets up the TLS library itself, before any worker pool, which
// would hide the order of the exit handlers). Under the sanitizers its exit must leave nothing
// behind; the exit code says whether the answer came.
#include <chrono>
#include <cstdio>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Application.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"

namespace {

// A loopback port nothing listens on.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace

int main()
{
    keel::Scheduler& scheduler = keel::Application::getInstance()->getScheduler();
    bool answered = false;
    auto request = keel::HttpRequest::create();
    request->setUrl("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    request->setCallback([&answered](keel::HttpClient*, keel::HttpResponse*) { answered = true; });
    keel::HttpClient::getInstance()->send(request);
    if (scheduler.waitForMainThreadWork(std::chrono::minutes(1))) {
        scheduler.drainMainThreadQueue();
    }
    std::printf("request then exit: %s\n", answered ? "answered" : "no answer");
    return answered ? 0 : 1;
}
