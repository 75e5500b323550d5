#pragma once
// game-host --area ID: one bundled area loaded into a map node and printed.

#include "HostOptions.h"

/// Loads the data, then the area through the map node's load steps, and
/// prints it. Returns 0, or 1 when the area has no map_data row.
int runAreaReport(const HostOptions& options);
