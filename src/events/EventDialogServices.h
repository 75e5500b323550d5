#pragma once
// What map events ask of the dialogue layer.

#include <string>

class EventDialogServices {
  public:
    virtual ~EventDialogServices() = default;
    /// Starts the dialogue of that id over the play scene.
    virtual void runDialog(const std::string& dialogId) = 0;
};
