/*
 * Serves HTTP over loopback with one accept thread and one further thread per connection, which
 * reads a request head, asks the handler for a reply and writes it out. The recorded targets, the
 * stall count, the release flag and the list of connection threads are shared under mutex_, while
 * stop_ is an atomic the loops check between short polls. Shutting down goes in the order stop,
 * release, join the accept thread, join the connections, close the listening socket. drainUntil
 * stands apart and runs on the waiting test's own thread.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "eng/MainThread.h"

namespace testnet {
namespace {

// One send may take only part of the data, so each pass goes on from the first unsent byte.
// MSG_NOSIGNAL turns a client that has hung up into a false return; without it SIGPIPE could end
// the test process.
bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        std::perror("loopback server");
        // No accept thread starts on this path and port_ stays 0, which is why the destructor asks
        // joinable() first.
        return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before the release, so a stalled reply that wakes sees stop_ and returns without
    // answering.
    stop_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stallReleased_ = true;
    }
    released_.notify_all();
    if (acceptThread_.joinable()) acceptThread_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The accept thread has ended by now, so no connection can be added after the swap. The
        // joins happen outside the lock because serve() takes mutex_ itself.
        connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LoopbackHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> LoopbackHttpServer::targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
}

int LoopbackHttpServer::stalledCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stalled_;
}

void LoopbackHttpServer::releaseStalled() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Nothing sets this back to false, so a stalling reply that comes after the release goes
        // straight on to its answer.
        stallReleased_ = true;
    }
    released_.notify_all();
}

void LoopbackHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms limit bounds how long the loop can go without looking at stop_.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void LoopbackHttpServer::serve(int fd) {
    // A send blocked for 5 seconds fails, so a client that stops reading cannot hold up the
    // destructor's join for good.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    std::string head;
    char buf[4096];
    // The blank line may be split between two reads, so the search covers everything received so
    // far. A request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (stop_) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
    // "GET /target HTTP/1.1"
    auto sp1 = head.find(' ');
    auto sp2 = head.find(' ', sp1 + 1);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from 4: "/a".
    std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(target);
    }
    // Called without the lock, so handlers of different connections may run at the same time and
    // may ask the server for targets().
    Reply reply = handler_(target);
    if (reply.closeWithoutAnswer) return;
    if (reply.stall) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++stalled_;
        released_.wait(lock, [this] { return stallReleased_; });
        --stalled_;
        if (stop_) return;
    }
    std::string body = reply.fillBytes > 0 ? std::string(reply.fillBytes, 'x') : reply.body;
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& h : reply.headers) out += h + "\r\n";
    out += "Connection: close\r\n";
    if (reply.chunked) {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        if (!sendAll(fd, out)) return;
        const std::size_t piece = 64 * 1024;
        // A body of 150000 bytes goes out as pieces of 65536, 65536 and 18928 bytes with the sizes
        // "10000", "10000" and "49f0" in hex. An empty body skips the loop and sends just the
        // closing zero chunk.
        for (std::size_t at = 0; at < body.size(); at += piece) {
            std::string part = body.substr(at, piece);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            if (!sendAll(fd, size + part + "\r\n")) return;
        }
        sendAll(fd, "0\r\n\r\n");
    } else {
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        if (!sendAll(fd, out)) return;
        sendAll(fd, body);
    }
    ::shutdown(fd, SHUT_WR);
}

bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Draining comes before the check and the check before the clock, so even a zero timeout
        // gives the queue one turn.
        eng::drainMainThreadQueue();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testnet
