#pragma once
// Two popups of the main menu: the social-follow popup rewards the player once for visiting each of
// four pages of a short-video platform (follow, then claim), and the customer-service window shows the
// publisher's service information. Both opening buttons take themselves off the screen whenever they
// are active, so in this build neither popup is opened from the menu; a build that wants them lets the
// buttons stay.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"

#include <array>
#include <string>

class GUISocialMediaRewardOK : public engine::Behaviour {
public:
    engine::Ref<GUIButton> remindemeButton, OKBtn;

    void Fields(engine::FieldVisitor& f) override;
    void Show(int index);
    void Close();
    void Hide() { Close(); }
    void OKButton() { Close(); }
    bool IsShowing() const;

protected:
    void Awake() override;
};

class GUISocialMediaPopup : public engine::Behaviour {
public:
    struct Page {
        engine::Ref<GUIButton> follow, goAgain, claim;
        std::string url;
    };
    static constexpr int kPages = 4;

    engine::Ref<GUIButton> CloseButton;
    std::array<Page, kPages> pages;
    engine::Ref<GUISocialMediaRewardOK> rewardBox;

    void Fields(engine::FieldVisitor& f) override;
    static GUISocialMediaPopup* Instance() { return s_instance.Get(); }

    void Show();
    void Hide();
    bool IsShowing() const;
    // Page n (1 to 4): the follow stores its key and opens the page; the claim, offered only after a
    // follow, grants the page's reward once for good.
    void Guanzhu(int page);
    void Claim(int page);
    void Refresh();

    static std::string FollowKey(int page);
    static std::string ClaimKey(int page);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUISocialMediaPopup> s_instance;
};

class GUISocialMediaButton : public GUIButton {
public:
    static inline bool isshowing = false;  // the social-follow popup is up

    void Click(engine::Vector3 position) override;

protected:
    void Start() override;
    void Update() override;
};

class GUIserviceButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> servicewindowprefeb;
    static inline bool isshowing = false;  // the service window is up

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    static void showServiceWindown();
    static void closeServiceWindown();
    static GUITransitionAnimator* Window() { return m_serviceservicewindow.Get(); }

protected:
    void Update() override;

private:
    // Made at the first press and kept.
    static inline engine::Ref<GUITransitionAnimator> m_serviceservicewindow;
};

class GUIserviceclosebutton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};
