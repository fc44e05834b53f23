#pragma once
// A game manager under a GUI camera with the publisher bridge on a scripted SDK: the ground on which
// the video offers are tested.
#include "core/SkiGameManagerFixture.h"

#include "platform/FakePublisherSdk.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <functional>
#include <memory>

namespace offertest {

class OfferTest : public gmtest::GameManagerTest {
protected:
    std::shared_ptr<platform::FakePublisherSdk> fake = std::make_shared<platform::FakePublisherSdk>();
    engine::Camera* guiCamera = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        KarvexSDKManager::ResetForTesting();
        platform::PublisherSdk::Install(fake);
        engine::GameObject::Create("KarvexSDKManager")->AddComponent<KarvexSDKManager>();
        auto* camObject = engine::GameObject::Create("GUICamera");
        camObject->SetActive(false);
        guiCamera = camObject->AddComponent<engine::Camera>();
        guiCamera->orthographicSize = 7.5f;
        camObject->transform().SetPosition(engine::Vector3(0.f, 0.f, -10.f));
        camObject->SetActive(true);
    }
    void TearDown() override {
        GameManagerTest::TearDown();
        KarvexSDKManager::ResetForTesting();
        engine::Time::SetTimeScale(1.f);
        engine::Input::Reset();
    }
    // The manager with the GUI camera, and whatever the test hangs on its object before it wakes.
    SkiGameManager* MakeOfferManager(const std::function<void(SkiGameManager&)>& configure = {}) {
        return MakeManager([&](SkiGameManager& m) {
            m.guiCamera = guiCamera;
            m.guiLayerMask = -1;
            if (configure) configure(m);
        });
    }
    // A named child with a component, under `parent`.
    template <class T>
    static T* Child(engine::GameObject& parent, const char* name) {
        auto* go = engine::GameObject::Create(name, &parent.transform());
        return go->AddComponent<T>();
    }
    // Real seconds pass in frames of 1/60 s.
    void RealSeconds(float seconds) { Run(seconds); }
};

}  // namespace offertest
