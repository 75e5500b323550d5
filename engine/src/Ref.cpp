#include "eng/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace eng {

namespace {
std::atomic<long> g_live{0};
}

Ref::Ref() {
    g_live.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    g_live.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

long Ref::liveObjectCount() {
    return g_live.load(std::memory_order_relaxed);
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Objects released here may autorelease new ones, so the drained list is
    // taken out first and the pool goes on in last frame's spare storage.
    // Both lists keep their capacity: regrowing from nothing every frame makes
    // the allocator sweep all of the previous frame's freed blocks again.
    std::vector<Ref*> drained;
    drained.swap(objects_);
    objects_.swap(spare_);
    for (Ref* r : drained) r->release();
    drained.clear();
    if (drained.capacity() <= kKeptCapacity) spare_.swap(drained);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
