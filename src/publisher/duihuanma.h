#pragma once
// The channel's own redeem window: the code is typed and checked on the host's side, so the window
// only offers its buttons, and the host reports a success (the successRes message). It opens from the
// queue of daily windows when the channel has a redeem to offer, and again from the menu's
// activation-code button. It sits on the game manager's object; its template comes from scene data
// and is made under the GUI camera the first time it opens.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

class duihuanma : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> guiDuihuanmaPrefab;
    // The window is up: the menu's other buttons and the daily windows wait while it is.
    static inline bool m_isShowing = false;

    void Fields(engine::FieldVisitor& f) override;
    static duihuanma* Instance() { return s_instance.Get(); }

    // Makes the window (once) and opens it; the queue of daily windows calls it.
    void init();
    void setShow();
    // Closes it, and the next queued daily window opens.
    void setHide();
    // The window's buttons stay dead while another popup holds popup-only mode.
    void selfbuttonDisable();
    void selfbuttonEnable();

    GUITransitionAnimator* Window() const { return m_guiDuihuanma.Get(); }
    GUIButton* OkButton() const { return m_OkButton.Get(); }
    GUIButton* CloseButton() const { return m_CloseButton.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<duihuanma> s_instance;
    engine::Ref<GUITransitionAnimator> m_guiDuihuanma;
    engine::Ref<GUIButton> m_OkButton, m_CloseButton;
    bool m_buttonsDisabled = false;

    void SetButtonsEnabled(bool enabled);
};

// The window's confirm and close buttons; both wait while a sequel push is up.
class DuihuanmaOkbutton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class DuihuanmaCloseButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

// The menu's activation-code button: opens the window again over the menu's screens.
class GUIjihuomaButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> scaleNode;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};
