#pragma once
// A scripted stand-in for the network, for tests of code that uses the HTTP
// client. While it is alive, every request sent through its client is
// recorded and answered from the script instead of the network:
//
//     eng::HttpFake fake;                       // takes over HttpClient::getInstance()
//     fake.pushOutcome(eng::HttpFake::success("{...}", 3));   // answered in the 4th drain
//     fake.pushOutcome(eng::HttpFake::never());                // held, answered by deliverHeld()
//
// Answers still travel through the main-thread queue, never inside send():
// an outcome with `frames = n` is delivered in the (n+1)-th queue drain after
// the send (the director drains once per frame). Requests without a scripted
// outcome get the default outcome (a failure unless changed).

#include <cstddef>
#include <string>
#include <vector>

#include "eng/net/HttpClient.h"

namespace eng {

class HttpFake {
  public:
    enum class Kind { Success, Failure, Never };
    struct Outcome {
        Kind kind = Kind::Failure;
        std::string body;
        long code = -1;
        int frames = 0;
    };
    static Outcome success(std::string body, int frames = 0, long code = 200) {
        return {Kind::Success, std::move(body), code, frames};
    }
    static Outcome failure(int frames = 0, long code = -1) { return {Kind::Failure, {}, code, frames}; }
    static Outcome never() { return {Kind::Never, {}, -1, 0}; }

    /// Takes over `client` (default: the process-wide client) until destroyed.
    explicit HttpFake(HttpClient* client = nullptr);
    /// Gives the client back; held requests are released without an answer.
    /// The client may end first (the fake then answers nobody).
    ~HttpFake();
    HttpFake(const HttpFake&) = delete;
    HttpFake& operator=(const HttpFake&) = delete;

    /// Outcomes are used in the order the requests arrive.
    void pushOutcome(Outcome outcome);
    void setDefaultOutcome(Outcome outcome);

    /// The addresses of every request sent, in order.
    std::vector<std::string> urls() const;
    /// Requests held by a "never" outcome.
    std::size_t heldCount() const;
    /// Answers the oldest held request now (through the queue, like any answer).
    bool deliverHeld(Outcome outcome);

  private:
    friend class HttpClient;
    void accept(HttpClient* client, HttpRequest* request);
    void schedule(HttpClient* client, HttpRequest* request, const Outcome& outcome);

    HttpClient* client_;
    mutable std::mutex mutex_;
    std::vector<Outcome> script_;
    std::size_t nextOutcome_ = 0;
    Outcome default_;
    std::vector<std::string> urls_;
    std::vector<HttpRequest*> held_;
};

}  // namespace eng
