#pragma once
// What the hero menu needs from the screen that holds it: the HUD over the
// play scene implements it, and tests pass a recording fake. The menu never
// walks parent chains to reach the HUD or the scene.

class GameUnitB2DBodyNode;
class GamePlaySceneServices;
class TileMapCombineNode;
struct ST_PET_UNIT_INFO;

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
    /// Puts the pet on the map as the band's summoned pet (a pet there
    /// before goes back).
    virtual void runPetUnitSummon(ST_PET_UNIT_INFO* pet) = 0;
    /// Takes the summoned pet off the map.
    virtual void removeSummonPetUnit() = 0;
    /// The pet box shows the band's summoned pet again.
    virtual void showHudPetUnitIcon() = 0;
    /// The item slots show the leader's item counts again.
    virtual void setHUDLeaderPotionButton(GameUnitB2DBodyNode* unit) = 0;
};
