// The action executor: what each action code does, through the receivers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/CommonUtil.h"
#include "core/GameCommonInfo.h"
#include "core/GameFileDataInfo.h"
#include "core/GameRandom.h"
#include "core/GameSound.h"
#include "core/ItemGenerate.h"
#include "core/ItemInven.h"
#include "core/ItemRecord.h"
#include "events/GameMsgEvent.h"
#include "events/QuestFunctions.h"

namespace {

// Codes listed here are skipped by msgEventOneAction when the action is already marked as run.
// They are the unit spawns (7 to 16 and 96), the screen fades, the camera moves and the monster
// animation change. A code left out of the list takes effect again each time its event repeats, so
// a new spawn code belongs here unless repeats are wanted.
bool isOnceOnlyCode(int code) {
    switch (code) {
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 22:
        case 23:
        case 26:
        case 40:
        case 41:
        case 44:
        case 45:
        case 46:
        case 96:
            return true;
        default:
            return false;
    }
}

// Tested only in the default branch of msgEventOneAction, so a code that gets its own case there
// never reaches runGenerator, whatever this range says. Code 49 also generates events but is
// dispatched by its own case, which is why the range starts at 50.
bool isGeneratorCode(int code) {
    return (code >= 50 && code <= 76) || code == 86 || code == 87 || (code >= 157 && code <= 161);
}

// The codes must match the shop cases of msgEventOneAction. A code added there but not here would
// reach the HUD as type -1. The types do not follow the order of the codes: 131 gives 0 and 173
// gives 5.
int popupShopType(int code) {
    switch (code) {
        case 127:
            return 1;
        case 128:
            return 2;
        case 129:
            return 3;
        case 130:
            return 4;
        case 131:
            return 0;
        case 132:
            return 6;
        case 173:
            return 5;
        case 179:
            return 7;
        case 181:
            return 8;
        default:
            return -1;
    }
}

// The leading decimal number of `s` from `pos` (0 when there is none).
int numberAt(const std::string& s, size_t pos) {
    long long n = 0;
    for (size_t i = pos; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        // The cap is tested after each digit, so the sum cannot overflow however long the digit
        // run is. "1234567" stops at 123456 and returns 100000. The bounded result also lets
        // addPOT subtract two of these numbers without overflow.
        if (n > 100000) return 100000;
    }
    return static_cast<int>(n);
}

}  // namespace

// The results are string literals, so a caller may keep the pointer. applyQuestNpc passes the
// empty result on like the others, so a quest in another status still reaches the receivers, with
// an empty icon.
const char* GameMsgEvent::questSymbolIcon(int status) {
    switch (status) {
        case QUEST_UNLOCKED:
            return "res/icon/quest_unlock.png";
        case QUEST_ACCEPTED:
            return "res/icon/quest_accept.png";
        case QUEST_REWARD:
            return "res/icon/quest_reward.png";
        default:
            return "";
    }
}

// Works as a chain of guards followed by one switch on the code. Small actions are done in their
// case, longer ones in the private helpers, which rely on the guards here and repeat neither the
// map check nor the length check. A null receiver turns its part of an action into a no-op.
int GameMsgEvent::msgEventOneAction(ST_EVENT_ACTION* action) {
    // Without a bound map nothing runs, not even actions that need no map, because the cases and
    // helpers below dereference mapNode without testing it again.
    if (!action || !mapNode) return 1;
    const ST_EVENT_ACTION& a = *action;
    // The mark is read here but not set. Queueing copies an action before marking the original, so
    // the copy from the first queueing arrives unmarked and runs, while a copy made later carries
    // the mark and stops here.
    if (isOnceOnlyCode(a.kind) && a.ran) return 1;
    // An action short of what its code reads does nothing.
    const EventActionNeeds need = eventActionNeeds(a.kind);
    if (a.texts.size() < static_cast<size_t>(need.texts) || a.ints.size() < static_cast<size_t>(need.ints) ||
        a.reals.size() < static_cast<size_t>(need.reals))
        return 1;
    // Told only after the guards, so the listener does not see repeats of once-only actions or
    // actions that are too short. It does see actions that then do nothing because a receiver is
    // null.
    if (listener_) listener_->actionRun(a);

    EventMapServices* map = mapNode;
    EventSceneServices* scene = receivers_.scene;
    EventUnitServices* units = receivers_.units;
    EventCameraServices* camera = receivers_.camera;
    EventHudServices* hud = receivers_.hud;
    auto T = [&](size_t i) -> const std::string& { return a.texts[i]; };
    auto I = [&](size_t i) { return a.ints[i]; };
    auto R = [&](size_t i) { return a.reals[i]; };
    // A name the map does not know gives (0, 0) instead of cancelling the action, so spawns by
    // point name still happen. The cases that use tile coordinates give up when there is no
    // position.
    auto point = [&](const std::string& subMap, const std::string& name) {
        return map->getNickPoint(subMap, name).value_or(eng::Vec2());
    };
    auto message = [&](int layout, const std::string& text, const std::string& colour) {
        if (hud) hud->showMessage(layout, text, getCommonColor(colour), 3.0f, "", false);
    };
    // Fields not set here keep the defaults of EventUnitSpawn. The event id is one of them, and
    // codes 11 and 96 fill it in afterwards.
    auto spawn = [&](const std::string& charId, const std::string& checkId, int level, int hit,
                     const std::string& subMap, const eng::Vec2& pos) {
        EventUnitSpawn s;
        s.charId = charId;
        s.checkId = checkId;
        s.level = level;
        s.hitStatus = hit;
        s.subMap = subMap;
        s.position = pos;
        return s;
    };

    const int code = a.kind;
    switch (code) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            placeObject(a);
            break;
        case 6:
            if (scene) scene->moveArea(T(0));
            break;
        case 7:
        case 8: {
            if (!units || !map->hasTileMapNode(T(1))) break;
            const auto pos = map->getTilePosition(T(1), I(0), I(1));
            if (!pos) break;
            // Code 7 has no check id or hit status of its own and uses "-1" and 1. Only code 8
            // reads T(2) and I(3), so those two must not be read on the code 7 path.
            if (code == 7)
                units->addEvtOneMonster(spawn(T(0), "-1", I(2), 1, T(1), *pos));
            else
                units->addEvtOneMonster(spawn(T(0), T(2), I(2), I(3), T(1), *pos));
            break;
        }
        case 9:
        case 10:
        case 11:
        case 96: {
            if (!units || !map->hasTileMapNode(T(1))) break;
            // Only code 10 brings its own hit status in I(1). The other three use 1, and their
            // actions need not hold a second integer.
            EventUnitSpawn s = spawn(T(0), T(3), I(0), code == 10 ? I(1) : 1, T(1), point(T(1), T(2)));
            if (code == 11 || code == 96) s.eventId = T(4);
            if (code == 96)
                units->addEvtOneHero(s);
            else
                units->addEvtOneMonster(s);
            break;
        }
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            spawnSeveralMonsters(a);
            break;
        case 17:
            map->addMapNameSetting(T(0), T(1));
            break;
        case 18:
            if (hud) hud->startAreaNameAni(T(0));
            break;
        case 19:
        case 77:
        case 98:
            moveParty(a);
            break;
        case 20:
            if (scene && scene->isMapSameObjectExist(T(0), eng::Vec2(), false))
                scene->delMapObject(T(0), true);
            break;
        case 21:
            if (units && units->isMapSameMonsterExist(T(0)) > 0) units->delMapMonster(T(0), true);
            break;
        case 22:
            if (camera) camera->setFullScreenFadeInOutAni(2, R(0), getCommonColor3B(T(0)), I(0));
            break;
        case 23:
            if (camera) camera->setFullScreenFadeInOutAni(1, R(0), getCommonColor3B(T(0)), 0);
            break;
        case 24:
            // The scale is read when the action executes, so the animation is given the map's
            // scale at that moment, including changes made by actions that ran before it.
            if (camera) camera->setMapScaleAni(R(0), R(1), R(2), map->getScale());
            break;
        case 25:
            if (camera) camera->setMapShuttleScaleAni(R(0), R(1), R(2), R(3), map->getScale());
            break;
        case 26:
        case 40: {
            if (!camera || !map->hasTileMapNode(T(0))) break;
            const auto pos = map->getTilePosition(T(0), I(0), I(1));
            if (!pos) break;
            // The tile position is relative to the map node, so the node's own position is added.
            // The camera moves to the leader (41) and to an object (44, 45) pass their points on
            // as received.
            const eng::Vec2 p = *pos + map->getPosition();
            if (code == 26)
                camera->setCamMoveAni(0, p, R(0), R(1));
            else
                camera->setCamMoveAni(1, p, R(0), 0);
            break;
        }
        case 28:
            if (scene) scene->setEventFlageArrayOneData(T(0), I(0));
            break;
        case 32:
            // Calls another event by its id. Two events that call each other this way could keep
            // the run queue from ever emptying, which is the case kMaxDrainActions is there to
            // bound.
            checkRunCallEvent(T(0));
            break;
        case 34:
            if (units) units->runDialogAllCharacterChangeIdleState();
            if (receivers_.dialog) receivers_.dialog->runDialog(T(0));
            break;
        case 35:
            // Codes 35 and 37 treat the text as a key and localise it, while 36 shows it as
            // written. Code 37 differs from 35 only in using layout 2.
            message(0, getLocalString(T(0)), T(1));
            break;
        case 36:
            message(0, T(0), T(1));
            break;
        case 37:
            message(2, getLocalString(T(0)), T(1));
            break;
        case 39:
            if (units) units->getChangeHitStatusMonster(T(0), I(0));
            break;
        case 41: {
            EventLeaderInfo leader;
            if (camera && units && units->getLeaderInfo(leader))
                camera->setCamMoveAni(0, leader.lastPosition, R(0), 0);
            break;
        }
        case 42:
            if (scene) scene->addNextEventDataNode(T(0), R(0));
            break;
        case 44:
        case 45: {
            if (!camera || !scene) break;
            const auto p = scene->isGetObjectPoint(T(0));
            if (!p) break;
            if (code == 44)
                camera->setCamMoveAni(1, *p, R(0), 0);
            else
                camera->setCamMoveAni(0, *p, R(0), R(1));
            break;
        }
        case 46:
            if (units) units->eventChangeMonsterAni(T(0), T(1));
            break;
        case 47:
            if (units) units->eventChangeMonsterDirection(T(0), T(1));
            break;
        case 48:
            if (scene) scene->resetPlayEventFlageArrayData();
            break;
        case 49:
            addDivisionEventByNekoBatchEvent(T(0), T(1), T(2));
            break;
        case 78:
            if (scene) scene->changeObjectAlpha(T(0), R(0));
            break;
        case 79:
            if (scene) scene->changeObjectRotation(T(0), R(0));
            break;
        case 80:
            if (scene) scene->changeObjectFlipXY(T(0), I(0), I(1));
            break;
        case 82:
        case 94:
            setItemAction(a);
            break;
        case 84:
        case 85:
            if (units) units->runRecoverHpMp(code == 84 ? 1 : 2);
            break;
        case 88:
            if (scene) scene->changeObjectAnimation(T(0), T(1));
            break;
        case 89:
            if (scene) scene->deleteObjectEvent(T(0));
            break;
        case 90:
            if (scene) scene->setElementGateAtkAvailable(T(0), T(1));
            break;
        case 91:
            if (scene) scene->setKeyGateEnable(T(0), T(1));
            break;
        case 92:
            if (scene) scene->setKeyPortalEnable(T(0), T(1));
            break;
        case 93:
            if (!hud) break;
            hud->showEventCommonMsgPopup(T(0), T(1), T(2));
            if (!hud->isVisible()) hud->setVisible(true);
            break;
        case 95:
            if (units) units->allMonsterSettingMoveToPoint(T(0), T(1));
            break;
        case 99:
            break;  // medals: accepted, no effect
        case 100:
            // An empty list leaves the flags and the target display as they are. Otherwise the
            // named flags go back to 0 and the wave info is reset before the HUD is given the
            // names, so the display starts from cleared values.
            if (a.names.empty()) break;
            if (scene)
                for (const auto& name : a.names) scene->setEventFlageArrayOneData(name, 0);
            if (hud) {
                if (scene) scene->initWavePlayInfo();
                hud->showTargetInfo(a.names, T(0));
            }
            break;
        case 101:
            // The existence test also guards the message: running the action again after the
            // monster is gone does not announce an opened gate a second time. Code 21 removes a
            // monster in the same way but without a message.
            if (units && units->isMapSameMonsterExist(T(0)) > 0) {
                units->delMapMonster(T(0), true);
                message(0, getLocalString("msg_gate_opened"), "color_gui_green_text");
            }
            break;
        case 102:
            GameCommonInfo::getInstance()->setQuestStatusOneData(scene, T(0), I(0));
            break;
        case 110:
            applyQuestNpc(a);
            break;
        case 116:
            map->setMapLevel(I(0));
            break;
        case 117:
            if (scene) scene->addEventFlageArrayOneData(T(0), I(0));
            break;
        case 118:
            GameCommonInfo::getInstance()->setWaypointStatusOneData(T(0), 1);
            if (hud) hud->setActionButtonShow(false);
            break;
        case 121:
            if (hud) hud->showWayPointListPopup(T(0));
            break;
        case 122:
            if (camera) camera->showSaveAskPopup(T(0));
            break;
        case 123:
            if (camera) camera->showBossCombatAskPopup(T(0));
            break;
        case 124:
            if (scene) scene->startWavePlay(a);
            break;
        case 125:
            if (hud) hud->showWaveInfoPopUp();
            break;
        case 127:
        case 128:
        case 129:
        case 130:
        case 131:
        case 132:
        case 173:
        case 179:
        case 181:
            if (hud) hud->showPopupShopNode(popupShopType(code));
            break;
        case 133:
            break;  // the ad shop: accepted, no effect
        case 134:
            if (hud) hud->showCutsceneCover(T(0) == "on");
            break;
        case 135:
            if (camera) camera->showBossInfo(T(0));
            break;
        case 136: {
            GameSound* sound = GameSound::getInstance();
            sound->gameStopBackgroundMusic(true);
            // The key is set between the stop and the start so that the music starts again with
            // the new key already in place.
            sound->setEventMusicKey(T(0));
            sound->gamePlayBackgroundMusic();
            break;
        }
        case 137:
            addPOT(a);
            break;
        case 138:
            GameCommonInfo::getInstance()->setElementType1(T(0));
            break;
        case 139:
            GameCommonInfo::getInstance()->setElementType2(T(0), T(1));
            break;
        case 156:
            addEvtMakeDropItem(a);
            break;
        case 162:
            GameCommonInfo::getInstance()->initSetElement();
            break;
        case 163:
            showAdDungeonOffer(a);
            break;
        case 166:
        case 167:
        case 168:
        case 169:
        case 170:
            // Makes the same call as code 17, but these actions store the two texts the other way
            // round, so the arguments are swapped.
            map->addMapNameSetting(T(1), T(0));
            break;
        case 171:
            if (scene) scene->setEventSequenceArrayOneData(T(0), I(0));
            break;
        case 174:
            if (scene && hud) hud->showEvtCoverNode(I(0));
            break;
        case 175:
            if (camera) camera->screenEffect_EvtShake(R(0), R(1));
            break;
        case 176:
            if (units) units->changeHeroAnimation(T(0));
            break;
        case 177:
            if (units) units->resetHeroAnimation();
            break;
        case 178:
            if (hud) hud->showEvtHelpPopup(T(0), I(0));
            break;
        case 180:
            break;  // its nick was registered when the script was parsed
        case 182:
        case 183:
            // Asks for exactly three texts, so a longer list is refused too, unlike in the length
            // test at the top.
            if (!camera || !camera->hasMiniMap() || a.texts.size() != 3) break;
            if (code == 182)
                camera->addSetMarkQuest(T(0), T(1), T(2));
            else
                camera->addSetMarkQuestD(T(0), T(1), T(2));
            break;
        default:
            // A code that is neither handled above nor a generator is ignored without an error.
            if (isGeneratorCode(code)) runGenerator(a);
            break;
    }
    return 1;
}

// Builds one placement from text layouts that differ by code, and adds it unless the scene already
// has it. Codes 0 and 1 place by tile and give up when the tile has no position. Codes 2 to 5
// place by point name and fall back to (0, 0).
void GameMsgEvent::placeObject(const ST_EVENT_ACTION& a) {
    EventSceneServices* scene = receivers_.scene;
    if (!scene) return;
    const int code = a.kind;
    const bool byTile = code == 0 || code == 1;
    // Where the sub-map, point, image, skeleton and animation texts sit.
    const size_t subMapAt = code == 2 ? 0 : 1;
    // The image, skeleton and animation texts stand next to each other. They start at 2 for codes
    // 0 to 2. Codes 3 to 5 have an id, a sub-map and a point name in front, which moves the start
    // to 3.
    const size_t firstFile = code <= 2 ? 2 : 3;
    std::optional<eng::Vec2> pos;
    if (!mapNode->hasTileMapNode(a.texts[subMapAt])) return;
    if (byTile)
        pos = mapNode->getTilePosition(a.texts[1], a.ints[0], a.ints[1]);
    else
        pos = mapNode->getNickPoint(a.texts[subMapAt], a.texts[code == 2 ? 1 : 2]).value_or(eng::Vec2());
    if (!pos) return;

    EventObjectPlacement o;
    o.image = a.texts[firstFile];
    o.skeleton = a.texts[firstFile + 1];
    o.animation = a.texts[firstFile + 2];
    o.position = *pos;
    o.scale = a.reals[2];
    const float rx = a.reals[0];
    const float ry = a.reals[1];
    // "-1" marks an absent file. The same two numbers mean different things: with a skeleton they
    // shift the position, with only an image they are a spot measured in the image and become an
    // anchor fraction. For a 64 by 128 image, (32, 0) gives the anchor (0.5, 0).
    if (o.skeleton != "-1") {
        o.position += eng::Vec2(rx, ry);
    } else if (o.image != "-1") {
        // The image is measured for its anchor; one that cannot be measured
        // (or has no area) anchors at (0, 0).
        const auto size = scene->measureImage(o.image);
        if (size && size->width > 0 && size->height > 0)
            o.anchor = eng::Vec2(rx / size->width, ry / size->height);
    }
    switch (code) {
        case 0:
            o.id = a.texts[0];
            o.eventId = a.texts[5];
            o.kind = a.texts[6];
            o.topLayer = a.ints[2];
            break;
        case 1:
        case 2:
            o.id = a.texts[0];
            o.eventId = "-1";
            o.lifetime = 10;
            o.kind = a.texts[5];
            o.topLayer = code == 1 ? a.ints[2] : a.ints[0];
            break;
        default:
            o.id = a.texts[0];
            o.eventId = a.texts[6];
            o.kind = a.texts[7];
            o.topLayer = a.ints[0];
            o.body = code == 4;
            o.light = code == 5;
            break;
    }
    // Placement codes are not once-only, so this test is what keeps a repeated event from stacking
    // the same object. It has to come after the skeleton shift, because it compares with the final
    // position.
    if (scene->isMapSameObjectExist(o.id, o.position, true)) return;
    scene->addEvtOneObject(o);
}

std::vector<eng::Vec2> mixSpawnSpreadPosArray() {
    std::vector<eng::Vec2> offsets;
    for (int a : {-60, 0, 60})
        for (int b : {-60, 0, 60}) offsets.emplace_back(static_cast<float>(a), static_cast<float>(b));
    // The loops put (0, 0) at index 4, the middle of the nine, and (-60, -60) at index 0. The swap
    // brings the centre to the front.
    std::swap(offsets[0], offsets[4]);
    for (int k = 0; k < 20; ++k) {
        // The remainder plus 1 lies between 1 and 8, so index 0 is never swapped and the centre
        // stays first. Drawing the same index twice leaves the list unchanged.
        const int i = uniformRand(0, 100000) % 8 + 1;
        const int j = uniformRand(0, 100000) % 8 + 1;
        std::swap(offsets[static_cast<size_t>(i)], offsets[static_cast<size_t>(j)]);
    }
    return offsets;
}

void GameMsgEvent::spawnSeveralMonsters(const ST_EVENT_ACTION& a) {
    EventUnitServices* units = receivers_.units;
    if (!units || !mapNode->hasTileMapNode(a.texts[1])) return;
    const eng::Vec2 base = mapNode->getNickPoint(a.texts[1], a.texts[2]).value_or(eng::Vec2());
    const int count = a.ints[1];
    // Shuffled once for the whole action, not per monster, so the first nine monsters get nine
    // different spots. The index then wraps, and the tenth stands on the base point again.
    const std::vector<eng::Vec2> spread = a.kind == 14 ? mixSpawnSpreadPosArray() : std::vector<eng::Vec2>();
    eng::Vec2 walk = base;
    for (int i = 0; i < count; ++i) {
        EventUnitSpawn s;
        s.charId = a.texts[0];
        s.checkId = a.texts[3];
        s.level = a.ints[0];
        s.hitStatus = 1;
        s.subMap = a.texts[1];
        if (a.kind == 14) {
            s.position = base + spread[static_cast<size_t>(i % 9)];
        } else {
            // r1 and r2 give the step size, 0 to 4, and r3 and r4 its sign. With r1 = 7 and r3 =
            // 60, x grows by 2; with r3 = 20 it shrinks by 2. Steps add up, so each monster stands
            // close to the one before it and a large group drifts away from the base.
            const int r1 = uniformRand(0, 100000);
            const int r2 = uniformRand(0, 100000);
            const int r3 = uniformRand(0, 100000);
            const int r4 = uniformRand(0, 100000);
            walk.x += static_cast<float>(r3 % 100 > 49 ? r1 % 5 : -(r1 % 5));
            walk.y += static_cast<float>(r4 % 100 > 49 ? r2 % 5 : -(r2 % 5));
            s.position = walk;
        }
        if (a.kind == 13) s.hiddenStay = std::min(static_cast<float>(i) * 0.1f + 1.0f, 0.6f);
        if (a.kind == 15) s.dropHeight = static_cast<float>(300 + uniformRand(0, 100000) % 100);
        if (a.kind == 16) s.spawnLight = true;
        units->addEvtOneMonster(s);
    }
}

void GameMsgEvent::moveParty(const ST_EVENT_ACTION& a) {
    const std::string& subMap = a.texts[0];
    if (!mapNode->hasTileMapNode(subMap)) return;
    eng::Vec2 pos;
    bool flag = false;
    if (a.kind == 19) {
        const auto p = mapNode->getTilePosition(subMap, a.ints[0], a.ints[1]);
        if (!p) return;
        pos = *p;
    } else {
        EventLeaderInfo leader;
        // The leader's position is only the fallback. The named point replaces it when both the
        // map name and the point are found. With no leader and no point the party goes to (0, 0).
        if (receivers_.units && receivers_.units->getLeaderInfo(leader)) pos = leader.position;
        std::string name;
        // The point is looked up under the map name that belongs to the nick, while the move
        // itself is given the sub-map text as the action holds it. The flag is set only for code
        // 98, and only when the name was found.
        if (mapNode->getMapNameByMapNick(subMap, name)) {
            if (const auto p = mapNode->getNickPoint(name, a.texts[1])) pos = *p;
            flag = a.kind == 98;
        }
    }
    mapNode->changeAllHeroLocation(subMap, pos, flag);
}

void GameMsgEvent::setItemAction(const ST_EVENT_ACTION& a) {
    ItemInven* inven = ItemInven::getInstance();
    const std::string& id = a.texts[1];
    const int count = a.ints[0];
    if (a.texts[0] == "ADD") {
        // Each copy is set up afresh and added on its own. The limit of 1000 bounds the loop when
        // a script asks for a huge count; zero or a negative count adds nothing.
        for (int i = 0; i < count && i < 1000; ++i) {
            ST_ITEM item;
            initItem(&item);
            if (setFixedItem(&item, id.c_str())) inven->addaddItemToInven(&item, true);
        }
        const std::vector<std::string>* row = tables()->itemRow(id);
        if (!row || !receivers_.hud) return;
        // The localised format's first "%s" takes the item's name; nothing
        // else in the text is a format.
        std::string text = getLocalString("msg_loot_item");
        const std::string name = getLocalString(row->size() > 1 ? (*row)[1] : "");
        if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
        if (text.size() > 511) text.resize(511);
        std::string icon = row->size() > 4 ? (*row)[4] : "";
        const bool card = row->size() > 3 && (*row)[3] == "ity_card";
        // A card's icon is passed without its last four characters, the length of an ending such
        // as ".png": "ab.png" becomes "ab". A name of four characters or fewer becomes empty.
        if (card) icon = icon.size() > 4 ? icon.substr(0, icon.size() - 4) : "";
        receivers_.hud->showMessage(0, text, getCommonColor("color_gold"), 3.0f, icon, card);
    } else if (a.texts[0] == "DEL") {
        // Inventory 0 is searched before 1, and the return after the first match means the count
        // is taken from that one entry. It is not carried over to the other inventory.
        for (int which : {0, 1}) {
            if (const ST_ITEM* item = inven->getInvenItemWithId(which, id)) {
                inven->delInvenItemWithPK(which, item->pk, count);
                return;
            }
        }
    }
}

void GameMsgEvent::applyQuestNpc(const ST_EVENT_ACTION& a) {
    const QUEST_INFO* quest = getOneQuestInfo(a.texts[1]);
    if (!quest) return;
    const std::string icon = questSymbolIcon(quest->status);
    // The scene's objects are tried first. The units are asked only when the scene did not take
    // the quest or there is no scene, so one action does not mark both.
    if (receivers_.scene && receivers_.scene->addNpcObjectQuest(a.texts[0], a.texts[1], icon)) return;
    if (receivers_.units) receivers_.units->addNpcUnitQuest(a.texts[0], a.texts[1], icon);
}

// Turns a range of numbered point names into jars at randomly chosen points. "jar3" and "jar12"
// give the stem "jar" and the numbers 3 to 12, ten candidates. The first integer is how many jars
// get unit type 9, the second how many points are tried in total.
void GameMsgEvent::addPOT(const ST_EVENT_ACTION& a) {
    EventUnitServices* units = receivers_.units;
    const std::string& subMap = a.texts[0];
    if (!units || !mapNode->hasTileMapNode(subMap)) return;
    // The stem runs to the first digit (of the first 14 characters); both
    // names must share it and end in their numbers.
    const std::string& first = a.texts[1];
    const std::string& last = a.texts[2];
    size_t stemEnd = 0;
    while (stemEnd < first.size() && stemEnd < 14 && !(first[stemEnd] >= '0' && first[stemEnd] <= '9'))
        ++stemEnd;
    // Gives up when the first name has no digit, or none among its first 14 characters, since
    // there is then no number to start from.
    if (stemEnd == first.size() || stemEnd == 14) return;
    const std::string stem = first.substr(0, stemEnd);
    if (last.compare(0, stem.size(), stem) != 0 || last.size() <= stem.size()) return;
    const int from = numberAt(first, stemEnd);
    const int to = numberAt(last, stemEnd);
    // Refuses a reversed range and limits a valid one to 1000 names, which bounds the lists built
    // below.
    if (to < from || to - from > 999) return;
    std::vector<int> order;
    for (int n = from; n <= to; ++n) order.push_back(n);
    std::vector<int> index(order.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
    // Only the indices are shuffled. Taking them from the front then picks different points, with
    // no repeats.
    shuffleRndLocationIndexArray(index);
    // Both counts are clamped to the number of candidates, so the loop cannot run past the index
    // list. With ten names and the integers 3 and 8, eight points are tried: the first three are
    // type 9 and the other five type 10. If the first integer is the larger, all are type 9.
    const size_t firstKind = static_cast<size_t>(std::clamp(a.ints[0], 0, static_cast<int>(index.size())));
    const size_t total = static_cast<size_t>(std::clamp(a.ints[1], 0, static_cast<int>(index.size())));
    for (size_t i = 0; i < total; ++i) {
        // The name is rebuilt from the number without padding, so 3 is looked up as "jar3" and not
        // "jar03".
        const std::string name = stem + std::to_string(order[static_cast<size_t>(index[i])]);
        const auto p = mapNode->getNickPoint(subMap, name);
        // A point missing from the map is skipped and not replaced by another, so fewer jars than
        // asked for may appear.
        if (!p) continue;
        EventUnitSpawn s;
        s.charId = "chmon_jar0";
        s.checkId = "-1";
        s.subMap = subMap;
        s.position = *p;
        s.unitType = i < firstKind ? 9 : 10;
        units->addEvtOneMonster(s);
    }
}

void GameMsgEvent::addEvtMakeDropItem(const ST_EVENT_ACTION& a) {
    if (!receivers_.drops || !mapNode->hasTileMapNode(a.texts[2])) return;
    const auto p = mapNode->getNickPoint(a.texts[2], a.texts[3]);
    // An unknown point cancels the drop, where the monster spawns would fall back to (0, 0).
    if (!p) return;
    // The second value is stored as text. A text that does not start with a number is passed on as
    // 0.
    receivers_.drops->makeEvtDropItems(a.texts[0], std::atoi(a.texts[1].c_str()), *p);
}

// Looks ahead in the run queue for the first waiting set-flag action (code 28) and gives its flag
// and value to the popup. The action stays queued and still runs in its turn. With none waiting,
// the popup gets an empty flag and 0.
void GameMsgEvent::showAdDungeonOffer(const ST_EVENT_ACTION& a) {
    if (!receivers_.camera) return;
    std::string flag;
    int value = 0;
    for (const auto& queued : runQueue) {
        // Queued actions have not yet been through the length test of msgEventOneAction, so both
        // lists are checked here before their first elements are read.
        if (queued.kind == 28 && !queued.texts.empty() && !queued.ints.empty()) {
            flag = queued.texts[0];
            value = queued.ints[0];
            break;
        }
    }
    receivers_.camera->showAdDumgeonAskPopup(a.texts[0], flag, value);
}
