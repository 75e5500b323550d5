#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client. It
// listens on a free port, answers every connection on a thread of its own
// from a handler the test gives, and can answer, close without answering,
// stall until told to go on, send a body larger than asked for, or redirect.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

struct Reply {
    int status = 200;
    std::string body;
    /// Extra header lines without the line break, e.g. "Location: /other".
    std::vector<std::string> headers;
    /// When > 0 the body is this many 'x' bytes instead of `body`.
    std::size_t fillBytes = 0;
    /// Sends the body chunked, without a length.
    bool chunked = false;
    /// Closes the connection without sending anything.
    bool closeWithoutAnswer = false;
    /// Waits until `releaseStalled()` (then answers) or the server stops.
    bool stall = false;
};

class LoopbackHttpServer {
  public:
    /// Called on a connection thread with the request target ("/path?query").
    using Handler = std::function<Reply(const std::string& target)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" followed by `target`.
    std::string url(const std::string& target) const;
    /// Request targets received so far, in arrival order.
    std::vector<std::string> targets() const;
    /// Connections currently held by a stalling reply.
    int stalledCount() const;
    /// Lets every stalled reply answer now.
    void releaseStalled();

  private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stallReleased_ = false;
    int stalled_ = 0;
    std::vector<std::thread> connections_;
    std::vector<std::string> targets_;
};

/// Drains the main-thread queue until `done()` holds or `timeout` passes;
/// returns whether it held. The bounded wait for answers from real threads.
bool drainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace testnet
