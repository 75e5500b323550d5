#pragma once
// Reference counting for engine objects.
//
// Every node, action, listener and cache entry is a Ref. `create()` functions
// return an object whose count is 1 and that is already in the autorelease
// pool; the pool is drained once per frame, at the very end of the frame, so
// an object nobody retained by then is freed. `release()` frees the object at
// once when the count reaches 0.
//
// Lifetime and threads: counts are plain integers. Creating, retaining and
// releasing objects is for the main thread only; a worker that needs a node
// made posts that step to the main thread (eng/MainThread.h).

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the autorelease pool (released at the end of
    /// the frame). Returns this for chaining.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    /// Number of Ref objects alive in the process (leak checks in tests).
    static long liveObjectCount();

  protected:
    Ref();

  private:
    unsigned refCount_ = 1;
};

/// The pool that the director drains at the end of every frame.
class AutoreleasePool {
  public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    /// Releases every object handed in before this call. Objects that are
    /// autoreleased while the pool drains wait for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    // A frame's list beyond this many entries is not kept for the next one.
    static constexpr std::size_t kKeptCapacity = 65536;
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;
};

/// Owning smart pointer over a Ref: retains on copy-in, releases on reset.
/// Used wherever the engine must keep an object alive across a call into
/// game code (touch callbacks, actions, schedules).
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {  // NOLINT: implicit on purpose
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) {
        RefPtr tmp(o);
        std::swap(p_, tmp.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr tmp(p);
        std::swap(p_, tmp.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

/// Hands obj to the autorelease pool and returns it with its own type.
template <class T>
T* autoreleased(T* obj) {
    obj->autorelease();
    return obj;
}

/// The end of a two-step create(): obj autoreleased when its init step
/// succeeded, otherwise deleted and nullptr.
template <class T>
T* autoreleasedIf(T* obj, bool initialised) {
    if (initialised) return autoreleased(obj);
    delete obj;
    return nullptr;
}

/// Two-step creation helper: construct, run init(args...), autorelease;
/// returns nullptr (and deletes the object) when init fails.
template <class T, class... Args>
T* createWithInit(T* obj, Args&&... args) {
    return obj ? autoreleasedIf(obj, obj->init(std::forward<Args>(args)...)) : nullptr;
}

}  // namespace eng
