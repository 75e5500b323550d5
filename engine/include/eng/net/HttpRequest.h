#pragma once
// The objects of one HTTP exchange: the request the game builds and the
// response the client hands back.
//
// Both are reference counted like engine objects, but their counts may be
// changed from any thread: the game builds and sends a request on a worker,
// the client keeps it while the transfer runs on its own thread, and the
// answer and the last release happen on the main thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class HttpClient;
class HttpResponse;

/// Thread-safe intrusive reference count. A new object has count 1, owned by
/// its creator; `release()` deletes it when the count reaches 0.
class HttpRef {
  public:
    HttpRef(const HttpRef&) = delete;
    HttpRef& operator=(const HttpRef&) = delete;

    void retain();
    void release();
    unsigned getReferenceCount() const { return refCount_.load(std::memory_order_acquire); }

    /// HTTP objects alive in the process (leak checks in tests).
    static long liveObjectCount();

  protected:
    HttpRef();
    virtual ~HttpRef();

  private:
    std::atomic<unsigned> refCount_{1};
};

class HttpRequest : public HttpRef {
  public:
    /// Only GET is carried out; any other type is answered with a failure.
    enum class Type { Unknown, Get };
    /// Called on the main thread with the client and the response.
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;

    void setRequestType(Type type);
    Type getRequestType() const;

    void setUrl(const std::string& url);
    std::string getUrl() const;

    /// Free text for the caller; the client does not read it.
    void setTag(const std::string& tag);
    std::string getTag() const;

    /// Setting an empty callback detaches the caller: an answer that arrives
    /// later finds no callback and is dropped.
    void setResponseCallback(Callback callback);
    Callback getCallback() const;

  private:
    ~HttpRequest() override = default;

    mutable std::mutex mutex_;
    Type type_ = Type::Unknown;
    std::string url_;
    std::string tag_;
    Callback callback_;
};

class HttpResponse : public HttpRef {
  public:
    /// Retains the request for the response's lifetime.
    explicit HttpResponse(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_; }

    /// True only for a complete answer with a 2xx status within the size cap.
    bool isSucceed() const { return succeed_; }
    const std::vector<char>* getResponseData() const { return &data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    /// The HTTP status of the last answer, or -1 when no answer was received.
    long getResponseCode() const { return code_; }
    /// Why the exchange failed ("" on success).
    const std::string& getErrorBuffer() const { return error_; }

    // Filled by the client before the response is handed to the main thread.
    void setSucceed(bool ok) { succeed_ = ok; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseCode(long code) { code_ = code; }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }

  private:
    ~HttpResponse() override;

    HttpRequest* request_;
    bool succeed_ = false;
    std::vector<char> data_;
    long code_ = -1;
    std::string error_;
};

}  // namespace eng
