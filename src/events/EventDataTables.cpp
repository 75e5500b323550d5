/*
 * Serves object and item rows by looking the key up in the matching loaded table; callers share
 * one static instance and must not delete it.
 */
#include "events/EventDataTables.h"

#include "core/TableCells.h"

namespace {

class LoadedTables : public EventDataTables {
  public:
    const std::vector<std::string>* objectRow(const std::string& id) const override {
        return tableRow("object_data", id);
    }
    const std::vector<std::string>* itemRow(const std::string& id) const override {
        return tableRow("item_data", id);
    }
};

}  // namespace

EventDataTables* loadedEventDataTables() {
    static LoadedTables tables;
    return &tables;
}
