/*
 * Answers requests from a script instead of the network. While attached to a client, accept
 * receives what send was given, records the address and picks the next outcome. The answer then
 * travels through the main-thread queue, counting down its frames, before the callback runs.
 * Requests with the outcome Never are held until deliverHeld answers them or the fake is
 * destroyed. As in the client, one reference moves along with the request and an alive flag drops
 * answers once the client has ended.
 */
#include "eng/net/HttpFake.h"

#include <memory>

#include "eng/MainThread.h"

namespace eng {
namespace {

// The request is released with the last shared pointer to this object, whether the answer was
// given or the queued function was dropped.
struct PendingAnswer {
    HttpClient* client;
    std::shared_ptr<std::atomic<bool>> alive;
    HttpRequest* request;  // one reference, taken over from send()
    HttpFake::Outcome outcome;
    PendingAnswer(HttpClient* c, std::shared_ptr<std::atomic<bool>> a, HttpRequest* r, HttpFake::Outcome o)
        : client(c), alive(std::move(a)), request(r), outcome(std::move(o)) {}
    PendingAnswer(const PendingAnswer&) = delete;
    PendingAnswer& operator=(const PendingAnswer&) = delete;
    ~PendingAnswer() { request->release(); }
};

void answerNow(const PendingAnswer& p) {
    if (!p.alive->load(std::memory_order_acquire)) return;
    auto* response = new HttpResponse(p.request);
    response->setResponseCode(p.outcome.code);
    if (p.outcome.kind == HttpFake::Kind::Success) {
        response->setSucceed(true);
        response->setResponseData(std::vector<char>(p.outcome.body.begin(), p.outcome.body.end()));
    } else {
        response->setErrorBuffer("scripted failure");
    }
    if (auto callback = p.request->getCallback()) callback(p.client, response);
    // The callback borrows the response; to keep it longer it has to retain it.
    response->release();
}

// Each drain of the queue counts one frame down; a function posted while the
// queue drains runs in the next drain.
void postStep(std::shared_ptr<PendingAnswer> p) {
    performFunctionInMainThread([p] {
        if (p->outcome.frames > 0) {
            --p->outcome.frames;
            postStep(p);
        } else {
            answerNow(*p);
        }
    });
}

}  // namespace

HttpFake::HttpFake(HttpClient* client) : client_(client ? client : HttpClient::getInstance()) {
    client_->attachFake(this);
}

HttpFake::~HttpFake() {
    // The client's destructor sets this pointer to null, so a fake that outlives its client does
    // not touch it.
    if (client_) client_->detachFake(this);
    std::lock_guard<std::mutex> lock(mutex_);
    for (HttpRequest* r : held_) r->release();
    held_.clear();
}

void HttpFake::pushOutcome(Outcome outcome) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_.push_back(std::move(outcome));
}

void HttpFake::setDefaultOutcome(Outcome outcome) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(outcome);
}

std::vector<std::string> HttpFake::urls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return urls_;
}

std::size_t HttpFake::heldCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

// Answers the request held longest and returns false if there is none. It returns true even when
// the client has ended and the request is merely released.
bool HttpFake::deliverHeld(Outcome outcome) {
    HttpRequest* request;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_.empty()) return false;
        request = held_.front();
        held_.erase(held_.begin());
    }
    // Never makes no sense for an answer given now, so it counts as a failure.
    if (outcome.kind == Kind::Never) outcome.kind = Kind::Failure;
    if (!client_) {  // the client has ended: nobody is answered
        request->release();
        return true;
    }
    schedule(client_, request, outcome);
    return true;
}

void HttpFake::accept(HttpClient* client, HttpRequest* request) {
    Outcome outcome;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        urls_.push_back(request->getUrl());
        // Scripted outcomes are used in order, one per request, then the default: after two pushes
        // the third request gets the default, unless another was pushed meanwhile.
        outcome = nextOutcome_ < script_.size() ? script_[nextOutcome_++] : default_;
        if (outcome.kind == Kind::Never) {
            // The reference from send now belongs to the held list.
            held_.push_back(request);
            return;
        }
    }
    schedule(client, request, outcome);
}

void HttpFake::schedule(HttpClient* client, HttpRequest* request, const Outcome& outcome) {
    auto p = std::make_shared<PendingAnswer>(client, client->alive_, request, outcome);
    postStep(std::move(p));
}

}  // namespace eng
