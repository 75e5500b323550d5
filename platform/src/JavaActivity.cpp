/*
 * Simulates the Java calls the game makes on its activity: look up a static method, call it for an
 * object, look up a method on that object, call it, and release the references. Two methods exist,
 * known by the addresses of their constants. Objects are heap handles owned by two sets, local and
 * global, and a handle is usable only while it is in one of them. One mutex guards the sets, the
 * call counts and the simulated failures.
 */
#include "plat/JavaActivity.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "plat/PluginLog.h"

namespace plat {

struct JavaObjectHandle {
    bool global;
};

struct JavaMethodHandle {
    const char* name;
    const char* signature;
    bool isStatic;
};

namespace {

const JavaMethodHandle kGetInstance{"getInstanceMyJNI", JavaActivity::kGetInstanceSignature, true};
const JavaMethodHandle kGarbageCollection{"androidGarbageGollection", "()V", false};

struct JavaState {
    std::mutex mutex;
    std::set<std::string> missing;
    bool activityMissing = false;
    std::map<std::string, int> calls;
    std::set<JavaObjectHandle*> locals;
    std::set<JavaObjectHandle*> globals;
    // Frees the references still held at program end.
    ~JavaState() {
        for (auto* h : locals) delete h;
        for (auto* h : globals) delete h;
    }
};

JavaState& state() {
    static JavaState s;
    return s;
}

// A null on either side does not match, so null arguments make a lookup fail instead of reaching
// `strcmp`.
bool same(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// The caller must hold the mutex. Only the address is looked up, so a released handle is not read.
bool valid(JavaState& s, JavaObject o) {
    return o && (s.locals.count(o) > 0 || s.globals.count(o) > 0);
}

// Returns the address of `m`, so `m` must live as long as the program, as the two constants do.
JavaMethod lookup(const JavaMethodHandle& m, const char* name, const char* signature) {
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!same(m.name, name) || !same(m.signature, signature) || s.missing.count(m.name) > 0) return nullptr;
    return &m;
}

}  // namespace

JavaMethod JavaActivity::getStaticMethod(const char* className, const char* name, const char* signature) {
    if (!same(className, kClassName)) return nullptr;
    return lookup(kGetInstance, name, signature);
}

JavaObject JavaActivity::callStaticObjectMethod(JavaMethod method) {
    if (method != &kGetInstance) return nullptr;
    recordPluginCall("JavaActivity", kGetInstance.name);
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counted before the missing-activity check, so a call that returns null still shows in
    // `callCount`.
    ++s.calls[kGetInstance.name];
    if (s.activityMissing) return nullptr;
    // Each call makes a new local reference, which stays in `locals` until `deleteLocalRef` or a
    // reset.
    auto* ref = new JavaObjectHandle{false};
    s.locals.insert(ref);
    return ref;
}

JavaMethod JavaActivity::getMethod(JavaObject object, const char* name, const char* signature) {
    {
        // The inner block releases the mutex before `lookup`, which locks it again.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!valid(state(), object)) return nullptr;
    }
    return lookup(kGarbageCollection, name, signature);
}

void JavaActivity::callVoidMethod(JavaObject object, JavaMethod method) {
    if (method != &kGarbageCollection) return;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // A call on a released object is neither counted nor logged.
        if (!valid(state(), object)) return;
        ++state().calls[kGarbageCollection.name];
    }
    recordPluginCall("JavaActivity", kGarbageCollection.name);
}

JavaObject JavaActivity::newGlobalRef(JavaObject object) {
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!valid(s, object)) return nullptr;
    // A separate handle: deleting the local reference it came from leaves this one valid.
    auto* ref = new JavaObjectHandle{true};
    s.globals.insert(ref);
    return ref;
}

void JavaActivity::deleteLocalRef(JavaObject object) {
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The erase decides: null, a handle already released or a global one is not in `locals`, so
    // nothing is deleted.
    if (s.locals.erase(object) > 0) delete object;
}

void JavaActivity::deleteGlobalRef(JavaObject object) {
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.globals.erase(object) > 0) delete object;
}

// Frees all handles, so references held by callers become invalid.
void JavaActivityFake::reset() {
    JavaState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.missing.clear();
    s.activityMissing = false;
    s.calls.clear();
    for (auto* h : s.locals) delete h;
    for (auto* h : s.globals) delete h;
    s.locals.clear();
    s.globals.clear();
}

// Checked only at lookup; a method obtained earlier can still be called.
void JavaActivityFake::setMethodMissing(const std::string& name, bool missing) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (missing)
        state().missing.insert(name);
    else
        state().missing.erase(name);
}

void JavaActivityFake::setActivityMissing(bool missing) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().activityMissing = missing;
}

int JavaActivityFake::callCount(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().calls.find(name);
    return it == state().calls.end() ? 0 : it->second;
}

int JavaActivityFake::liveLocalRefs() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(state().locals.size());
}

int JavaActivityFake::liveGlobalRefs() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(state().globals.size());
}

}  // namespace plat
