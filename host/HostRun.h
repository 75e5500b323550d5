#pragma once
// The start-up road on the desktop: the start hook, the launch on a chosen
// frame size, a number of frames of 1/60 s, and a report of what happened.

#include "HostOptions.h"

/// Runs the road and prints it. Returns the process exit status.
int runStartupRoad(const HostOptions& options);
