#pragma once
// A loaded play scene with its HUD, for the developer popups in the HUD's
// cheat container: opening one by kind, finding widgets by name anywhere
// below a node, and tapping a widget through the engine's touch dispatch
// (a list row out of view is scrolled into view first, as a drag would).

#include <gtest/gtest.h>

#include <string>

#include "core/GameCommonInfo.h"
#include "core/HeroBandInfo.h"
#include "eng/ui/Layout.h"
#include "eng/ui/Widget.h"
#include "hud/HudSceneFixture.h"

class CheatPopupFixture : public HudSceneFixture {
  protected:
    /// The band's hero, so the play scene has a leader.
    void beforeLoading() override { HeroBandInfo::getInstance()->addHeroToBand("chhero_heyni", 1); }
    void TearDown() override {
        GameCommonInfo::getInstance()->init_debug_info();
        HudSceneFixture::TearDown();
    }

    /// The popup `showCheatNode(kind)` put into the container, or null.
    template <class T>
    T* openCheat(int kind) {
        hud->showCheatNode(kind);
        return shownCheat<T>();
    }
    template <class T>
    T* shownCheat() const {
        eng::Node* holder = hud->getCheatNode();
        if (!holder || holder->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(holder->getChildren().front());
    }

    /// The first node named `name` below `root` (depth first, in child order).
    static eng::Node* findNamed(eng::Node* root, const std::string& name) {
        if (!root) return nullptr;
        for (eng::Node* child : root->getChildren()) {
            if (child->getName() == name) return child;
            if (eng::Node* found = findNamed(child, name)) return found;
        }
        return nullptr;
    }
    template <class T>
    static T* findNamed(eng::Node* root, const std::string& name) {
        return dynamic_cast<T*>(findNamed(root, name));
    }

    void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        const eng::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
        for (eng::Node* p = node->getParent(); p; p = p->getParent()) {
            auto* view = dynamic_cast<eng::ui::ScrollView*>(p);
            if (!view) continue;
            const eng::Vec2 at = view->convertToNodeSpace(node->convertToWorldSpace(centre));
            const float dy = view->getContentSize().height * 0.5f - at.y;
            view->setInnerContainerPosition(view->getInnerContainerPosition() + eng::Vec2(0.f, dy));
            break;
        }
        h.tap(node->convertToWorldSpace(centre));
    }
    void tapNamed(eng::Node* root, const std::string& name) {
        eng::Node* node = findNamed(root, name);
        ASSERT_NE(node, nullptr) << name;
        tap(node);
    }
};
