#pragma once
// The data rows map events read: object_data rows (the statements that place
// objects and the generators) and item_data rows (the loot message). The
// default reads the loaded data tables; tests and tools hand in their own.

#include <string>
#include <vector>

class EventDataTables {
  public:
    virtual ~EventDataTables() = default;
    /// The row of that key, or null.
    virtual const std::vector<std::string>* objectRow(const std::string& id) const = 0;
    virtual const std::vector<std::string>* itemRow(const std::string& id) const = 0;
};

/// The rows of the loaded data tables.
EventDataTables* loadedEventDataTables();
