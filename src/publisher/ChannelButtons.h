#pragma once
// The buttons that single distribution channels and promotions asked for: a coin gift, a store's free
// coins, activity pages, more-games pages, a pause button, a messenger download, a web view of the
// publisher's other game and the sequel's promotion. Whether a button's panel shows for the build's
// channel is the game manager's and the channel hooks' business; these fix what a press does. Every
// link opens only as an http(s) web address, through the URL opener.
#include "gui/GUIButton.h"
#include "gui/GUIToggleButton.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>

// Base click only: their panels stand in the menus of channels that have their pages.
class GUIMoreGames : public GUIButton {};
class GUIMoreGameButton : public GUIButton {};
class GUIjptjButton : public GUIButton {};

class GUIDuoKuGameButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// Opens a per-build page: the Duoku channel's more-games page, a carrier's messenger download.
class DuoKuMoreGameButton : public GUIButton {
public:
    std::string url;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class Downfeixinbutton : public GUIButton {
public:
    std::string url;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

// The channel's pause button in a run.
class GUIktButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUITelecomLogin : public GUIButton {
public:
    void Click(engine::Vector3) override {}
};

// The channel's gift of boosters, taken once for good.
class GUIGetGiftButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;

protected:
    void Start() override;
};

// Closes the channel's free-gold panel with its 2000 coins, given once.
class GUIGetGoldColse : public GUIButton {
public:
    static constexpr int kCoins = 2000;
    void Click(engine::Vector3 position) override;
};

class YYBCoinBtn : public GUIButton {
public:
    engine::Ref<engine::GameObject> scaleNode;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void Update() override;
};

// The publisher's other game in the SDK's web view, at the online link or the build's own.
class GUIBrakka4399Button : public GUIButton {
public:
    std::string URLOnlineConfigKey = "BrakkaButtonURL";
    std::string m_brakka4399Url;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    std::string Link() const;
};

// The store's free-coin push: its coin button and the close buttons of the push and of the
// thank-you panel; each leaves upsell-popup mode.
class YYBPushCoinBtn : public GUIButton {
public:
    engine::Ref<engine::GameObject> scaleNode;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void Update() override;
};

// Which panel it closes goes by its object's name: "CloseButton" the thank-you, "push1CloseButton"
// the free-coin push.
class YYBCloseBtn : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// The Spring Festival activity of one store: its gift button and its close button.
class GUIJinshanClick : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUIJinshanActivityCloseButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// A store channel's activity panel: its text message, its web page and its close button.
class GUILenovoActivityButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUILenovoActivityButtonUrl : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUILenovoCloseButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// Takes the store activity's object away once the activity was joined and its message went out.
class GUILenovo : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> obj;
    static inline bool isDraw = false;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void Update() override;
};

// The sequel's promotion buttons on the title: both count their presses together for the process.
class GUIPistora2Button : public GUIButton {
public:
    engine::Ref<engine::GameObject> m_scaleNode;
    static inline int clickCount = 0;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

// The same press, then a log line with the count.
class GuiPistora2ButtonRight : public GUIPistora2Button {
public:
    void Click(engine::Vector3 position) override;
};

// The close button of a sequel or New Year push, picked by its object's name ("push1CloseButton",
// "push2CloseButton", "push3tCloseButton", "newyearCloseButton"); any of them ends popup-only mode.
class Closepistora2window : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// The OK button of a sequel promotion popup: counts the press by its object's name and opens the
// sequel's link, which the host sends (getPistora2Url).
class Okpistora2window : public GUIButton {
public:
    static inline std::string url;
    int NoCDK_Count = 0;
    int CDK_Count = 0;

    void Click(engine::Vector3 position) override;
};

class GUIActivityButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> transitionAnimator, scaleNode, newObject, activityPopup;
    engine::Vector3 normalOffset{-1.5f, -1.5f, 0.f}, pulseOffset{-2.f, -2.f, 0.f};
    bool isShowActivity = false;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    void OnActivate() override;

protected:
    void OnEnable() override;
};

class GUIAdWallButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> transitionAnimator, scaleNode;
    engine::Vector3 normalOffset{-1.5f, -1.5f, 0.f}, pulseOffset{-2.f, -2.f, 0.f};
    int adWallType = 1;
    void Fields(engine::FieldVisitor& f) override;
};

// The push-notification switch, kept in the device preferences (0 or missing: on).
class GUIPushButton : public GUIToggleButton {
public:
    static constexpr const char* kPrefKey = "GUIPushButton";
    bool Toggled() const override;
    void SetToggled(bool value) override;
};
