#pragma once
// Stand-ins for what the screens hang on the game manager: sliding panels, the results board, the
// name panel, the continue button and buttons that count what they receive. Each is made on a
// template under the fixture's "Templates" object or as a scene object.
#include "SkiGameManagerFixture.h"

#include "core/RunPanels.h"
#include "core/TouchButton.h"
#include "core/TransitionPanel.h"

#include "engine/World.h"

#include <functional>

namespace gmtest {

class Gm7Panel : public TransitionPanel {
public:
    bool showing = false;
    int shows = 0, hides = 0;
    engine::Vector3 onScreen{0.f};
    void Show() override {
        showing = true;
        ++shows;
    }
    void Hide() override {
        showing = false;
        ++hides;
    }
    void SnapShow() override { Show(); }
    void SnapHide() override { Hide(); }
    bool IsShowing() const override { return showing; }
    engine::Vector3 OnScreenPosition() const override { return onScreen; }
    void SetOnScreenPosition(const engine::Vector3& v) override { onScreen = v; }
};

class Gm7Board : public LeaderboardPanel {
public:
    bool showing = false;
    float x = -1.f;
    Profile::Entry recent;
    void Show() override { showing = true; }
    void Hide() override { showing = false; }
    bool Showing() const override { return showing; }
    void SetRecentEntry(Profile::Entry e) override { recent = std::move(e); }
    void SetOnScreenX(float v) override { x = v; }
    engine::Transform* ScaleNode() override { return nullptr; }
};

// Gone as soon as it is submitted.
class Gm7NamePanel : public HighScorePanel {
public:
    Profile::Entry entry;
    void SetHighScoreEntry(Profile::Entry e) override { entry = std::move(e); }
    void Submit() override { engine::Destroy(&gameObject()); }
};

class Gm7Button : public TouchButton {
public:
    int clicks = 0, releases = 0;
    engine::Vector3 dragged{0.f};
    std::function<void()> onClick;
    void Click(engine::Vector3) override {
        ++clicks;
        if (onClick) onClick();
    }
    void Drag(engine::Vector3 delta) override { dragged += delta; }
    void Release() override { ++releases; }
};

class Gm7Continue : public Gm7Button, public ContinuePrompt {
public:
    std::function<void()> callback;
    void ShowWithCallback(std::function<void()> fn) override { callback = std::move(fn); }
    void Click(engine::Vector3 at) override {
        Gm7Button::Click(at);
        if (auto fn = std::move(callback)) fn();
    }
};

// A component on a new template object under `templates`.
template <class T>
T* MakeTemplate(engine::GameObject* templates, const char* name) {
    auto* go = engine::GameObject::Create(name, &templates->transform());
    return go->AddComponent<T>();
}

}  // namespace gmtest
