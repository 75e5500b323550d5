#pragma once
// A small bridge to the app's Java activity, shaped like the native
// interface: look a method up by class, name and signature, call it, and
// manage the local and global references it hands out.
//
// On this machine the activity is a stand-in with two methods:
// - static   "getInstanceMyJNI"         "()Ljava/lang/Object;"  -> the activity
// - instance "androidGarbageGollection" "()V"
// It counts the calls and references (`JavaActivityFake`), and can pretend a
// method is missing: the lookup then gives null and a caller that checks it
// does nothing. Calls are recorded (plat/PluginLog.h) as
// "JavaActivity.<method>". Main thread only, like the real bridge.

#include <string>

namespace plat {

struct JavaObjectHandle;
struct JavaMethodHandle;
/// A reference to a Java object; null means none.
using JavaObject = JavaObjectHandle*;
/// A method id; null means not found.
using JavaMethod = const JavaMethodHandle*;

class JavaActivity {
  public:
    static constexpr const char* kClassName = "game/app/GameActivity";
    static constexpr const char* kGetInstanceSignature = "()Ljava/lang/Object;";

    static JavaMethod getStaticMethod(const char* className, const char* name, const char* signature);
    /// Returns a local reference (release it with deleteLocalRef), or null.
    static JavaObject callStaticObjectMethod(JavaMethod method);
    static JavaMethod getMethod(JavaObject object, const char* name, const char* signature);
    static void callVoidMethod(JavaObject object, JavaMethod method);

    static JavaObject newGlobalRef(JavaObject object);
    static void deleteLocalRef(JavaObject object);
    static void deleteGlobalRef(JavaObject object);
};

class JavaActivityFake {
  public:
    /// Forgets the counts and switches; references still held become invalid.
    static void reset();
    /// Makes a method's lookup fail ("getInstanceMyJNI" or "androidGarbageGollection").
    static void setMethodMissing(const std::string& name, bool missing);
    /// "getInstanceMyJNI" is found but returns null.
    static void setActivityMissing(bool missing);
    /// Calls that reached a method, by method name.
    static int callCount(const std::string& name);
    /// References handed out and not deleted.
    static int liveLocalRefs();
    static int liveGlobalRefs();
};

}  // namespace plat
