#pragma once
// What the event engine needs of the game outside it, each receiver behind
// its own narrow interface (one header each) so the world map, the play
// scene, the units, the camera and popups, the HUD, the dialogue layer and
// the drops can implement them where they live. Any receiver may be absent:
// the actions that need it then do nothing.

#include "events/EventCameraServices.h"
#include "events/EventDataTables.h"
#include "events/EventDialogServices.h"
#include "events/EventDropServices.h"
#include "events/EventHudServices.h"
#include "events/EventMapServices.h"
#include "events/EventSceneServices.h"
#include "events/EventUnitServices.h"

/// The receivers of the running play scene. The map node itself is bound by
/// the script loader (GameMsgEvent::loadEventFileData).
struct GameMsgEventReceivers {
    EventSceneServices* scene = nullptr;
    EventUnitServices* units = nullptr;
    EventCameraServices* camera = nullptr;
    EventHudServices* hud = nullptr;
    EventDialogServices* dialog = nullptr;
    EventDropServices* drops = nullptr;
    /// The object and item rows the statements and actions read; null reads
    /// the loaded data tables.
    EventDataTables* tables = nullptr;
};
