/*
 * Holds the reference-counted request and response shared between the main thread and the HTTP
 * worker. The counts are atomic, and the request's fields sit behind a mutex with getters that
 * return copies, so no caller keeps a reference into guarded data. A response retains its request
 * and releases it when destroyed.
 */
#include "eng/net/HttpRequest.h"

#include <cassert>

namespace eng {
namespace {
// Counts living objects; it orders no other data, so relaxed access is enough.
std::atomic<long> g_live{0};
}

HttpRef::HttpRef() {
    g_live.fetch_add(1, std::memory_order_relaxed);
}

HttpRef::~HttpRef() {
    g_live.fetch_sub(1, std::memory_order_relaxed);
}

// The caller must already hold a reference, as a count of 0 means the object is being destroyed.
void HttpRef::retain() {
    [[maybe_unused]] unsigned before = refCount_.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0);
}

void HttpRef::release() {
    // The ordering makes writes by threads that released earlier visible to the one that deletes.
    unsigned before = refCount_.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0);
    if (before == 1) delete this;
}

long HttpRef::liveObjectCount() {
    return g_live.load(std::memory_order_relaxed);
}

void HttpRequest::setRequestType(Type type) {
    std::lock_guard<std::mutex> lock(mutex_);
    type_ = type;
}

HttpRequest::Type HttpRequest::getRequestType() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return type_;
}

void HttpRequest::setUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    url_ = url;
}

std::string HttpRequest::getUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return url_;
}

void HttpRequest::setTag(const std::string& tag) {
    std::lock_guard<std::mutex> lock(mutex_);
    tag_ = tag;
}

std::string HttpRequest::getTag() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tag_;
}

void HttpRequest::setResponseCallback(Callback callback) {
    // Locals are destroyed in reverse order, so this must be declared before the lock to outlive
    // it.
    Callback old;  // destroyed outside the lock: it may own the caller's state
    std::lock_guard<std::mutex> lock(mutex_);
    old.swap(callback_);
    callback_ = std::move(callback);
}

// Returns a copy, so the callback runs without the lock and may itself call the setters.
HttpRequest::Callback HttpRequest::getCallback() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return callback_;
}

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

}  // namespace eng
