#pragma once
// The minimap: the play scene shrinks the real map node until the whole
// area fits the window and lays this popup over it, with the area's name, a
// close button and marks at the places that matter (the leader, quest givers
// and targets, entrances, portals, waypoints, save points and ad-dungeon
// entrances). The marks sit in a holder that takes the map node's place and
// scale, so they are placed at map coordinates; they are made once when the
// minimap opens and do not move.

#include <string>

#include "eng/Node.h"

class TileMapCombineNode;

enum MINIMAP_MARK_KIND {
    MARK_LEADER = 0,
    MARK_QUEST = 1,
    MARK_WAYPOINT = 2,
    MARK_ENTRANCE = 3,
    MARK_SAVE_POINT = 4,
    MARK_AD_DUNGEON = 5,
    MARK_PORTAL = 6,
};

class MiniMapNode : public eng::Node {
  public:
    static constexpr const char* kLayoutFile = "res/popup_minimap.csb";
    static constexpr const char* kMarkLayoutFile = "res/part_minimap_icon.csb";
    static constexpr float kMarkOffset = 40.f;

    static MiniMapNode* create();
    ~MiniMapNode() override = default;
    bool init() override;

    /// The scale the play scene gave the map node.
    void setMapScale(float scale) { mapScale_ = scale; }
    float getMapScale() const { return mapScale_; }
    float getMarkScale() const { return markScale_; }
    float getMarkOffsetX() const { return markOffsetX_; }
    float getMarkOffsetY() const { return markOffsetY_; }
    eng::Node* getMarkHolder() const { return markHolder_; }
    eng::Node* getBase() const { return base_; }

    /// Fits the marks to the map scale, puts the holder at `holderPos` and
    /// marks the objects of the events that would move, save, open a waypoint
    /// or enter the ad dungeon and hold now; last the leader.
    void addSetMarkByEvent(TileMapCombineNode* map, const eng::Vec2& holderPos);
    /// Quest marks by the quest's state (1 to 3) at a nick point of kind 3;
    /// the D form marks accepted quests only and gives no label.
    void addSetMarkQuest(TileMapCombineNode* map, const std::string& questId, const std::string& subMap,
                         const std::string& point);
    void addSetMarkQuestD(TileMapCombineNode* map, const std::string& questId, const std::string& subMap,
                          const std::string& point);
    /// One mark; `quest` is the quest state for kind 1.
    eng::Node* addPartMark(int kind, int quest, const eng::Vec2& point, const std::string& label);

  protected:
    MiniMapNode() = default;

  private:
    void pressPopupMiniMapCloseButton();
    void addQuestMark(TileMapCombineNode* map, const std::string& questId, const std::string& subMap,
                      const std::string& point, bool acceptedOnly);

    eng::Node* markHolder_ = nullptr;
    eng::Node* base_ = nullptr;
    float mapScale_ = 1.f;
    float halfHeight_ = 0.f;
    float markOffsetX_ = kMarkOffset;
    float markOffsetY_ = kMarkOffset;
    float markScale_ = 1.f;
};
