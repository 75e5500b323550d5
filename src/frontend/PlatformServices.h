#pragma once
// Starting the platform's plug-ins at launch, and their sessions across the
// application's trips to the background.

/// In this order: game services (with the game's listener), AdMob, AdColony
/// and Appnext (each initialised, then its listener registered), analytics
/// (initialised, session started).
void startPlatformPlugins();

/// Going to the background: the analytics session, then the plug-in
/// framework's session, end.
void endPlatformSessions();
/// Back in the foreground: the analytics session, then the plug-in
/// framework's session, start.
void startPlatformSessions();
