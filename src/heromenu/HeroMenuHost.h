#pragma once
// What the hero menu needs from the screen that holds it: the HUD over the
// play scene implements it, and tests pass a recording fake. The menu never
// walks parent chains to reach the HUD or the scene.

class GameUnitB2DBodyNode;
class GamePlaySceneServices;
class TileMapCombineNode;

class HeroMenuHost {
  public:
    virtual ~HeroMenuHost() = default;
    /// The band's leader on the map, or none.
    virtual GameUnitB2DBodyNode* getLeaderUnit() const = 0;
    /// The summoned pet on the map, or none.
    virtual GameUnitB2DBodyNode* getPetUnit() const = 0;
    /// The area's map node, or none.
    virtual TileMapCombineNode* getMapNode() const = 0;
    /// The play scene's services (messages, unlock notices), or none.
    virtual GamePlaySceneServices* getSceneServices() const = 0;
    /// The leader's basic attack changed: the HUD redraws its skill buttons.
    virtual void refreshLeaderSkillButtons() = 0;
    /// A skill's level changed: the skill buttons show whether the leader
    /// can pay their cost.
    virtual void allSkillBtnTouch() = 0;
    /// Closes the hero menu (and recomputes the leader's stats).
    virtual void removeHeroBaseLayer() = 0;
    /// Opens the gem and gold shop over the menu.
    virtual void showHudShopNode(int mode, int tab) = 0;
};
