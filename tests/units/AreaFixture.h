#pragma once
// Unit tests on a bundled area: the tables loaded and a running map scene
// with a holder node for the area's map node (see loadBundledArea).

#include "UnitsFixture.h"
#include "play/MapTestSupport.h"
#include "support/EngineHarness.h"

class BundledAreaTest : public UnitsTest {
  protected:
    void SetUp() override {
        UnitsTest::SetUp();
        load();
        scene = new maptest::FakeMapScene();
        scene->init();
        harness.runScene(scene);
        scene->autorelease();
        holder = eng::Node::create();
        scene->addChild(holder);
    }

    EngineHarness harness;
    maptest::FakeMapScene* scene = nullptr;
    eng::Node* holder = nullptr;
};
