#pragma once
// The small native bridge to the app's Java activity: its instance, kept
// once found, and the garbage-collection request. Main thread only.

/// While no activity is held: looks up the activity class's static
/// "getInstanceMyJNI", calls it and keeps a global reference to the result
/// (the local references are released). Nothing happens when the method is
/// missing or returns nothing.
void getAppActivityMyJNI();

/// Asks the activity for a garbage collection through its "()V" method
/// "androidGarbageGollection", looking the activity up first when needed.
/// Silent when the activity or the method cannot be reached.
void androidGarbageGollection();

/// Whether the activity reference is held.
bool hasAppActivityObj();
/// Drops the held reference (tests of a fresh process).
void resetAppActivityObj();
