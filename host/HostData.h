#pragma once
// Points the file utility at the host's folders and loads the game data.

#include "HostOptions.h"

/// Sets the resource root (the folder holding res/) and the writable
/// folder. False when the res folder is missing.
bool setUpHostFolders(const HostOptions& options, std::string& error);

/// Loads all data tables and the string table of the chosen language and
/// prints what was loaded. Returns the number of table files missing.
int loadAndReportGameData(const HostOptions& options);
