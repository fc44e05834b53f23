/*
 * Runs the channel's redeem window: makes it on first opening, shows and hides it, and handles
 * taps on its buttons and on the menu button that reopens it. The window component registers an
 * opener with the channel hooks when it wakes, so the daily queue reaches it through init(), while
 * the menu button comes in through setShow(), which falls back to init() until a window exists.
 * Closing goes through setHide(), which clears the shared showing flag and then reports back to
 * the hooks. Update() follows popup-only mode and switches the window's buttons when it changes.
 */
#include "publisher/duihuanma.h"

#include "gui/GUITransitionAnimator.h"
#include "publisher/ChannelHooks.h"
#include "publisher/PublisherMenus.h"

#include "core/Launcher.h"
#include "core/SkiGameManager.h"
#include "core/TransformUtils.h"

#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace {

// The window's children whose buttons popup-only mode switches off.
constexpr const char* kWindowButtons[] = {"okbutton", "downbutton", "CloseButton"};

// Without channel hooks there can be no push to wait for, so the answer is false and the window's
// buttons work as usual.
bool SequelPushShowing() {
    const ChannelHooks* hooks = ChannelHooks::Instance();
    if (!hooks) return false;
    using Panel = ChannelHooks::Panel;
    return hooks->Showing(Panel::Pistora2Push1) || hooks->Showing(Panel::Pistora2Push2) || hooks->Showing(Panel::Pistora2Push3);
}

}  // namespace

void duihuanma::Fields(engine::FieldVisitor& f) { f("guiDuihuanmaPrefab", guiDuihuanmaPrefab); }

// Before the channel hooks start their queue of daily windows, which may open this one at once.
void duihuanma::Awake() {
    s_instance = engine::Ref<duihuanma>(this);
    // The opener looks the window up when it is called instead of capturing this object, so it
    // does nothing once the instance is gone.
    ChannelHooks::SetDailyWindowOpener(ChannelHooks::kRedeemWindow, [] {
        if (duihuanma* window = Instance()) window->init();
    });
}

void duihuanma::OnDestroy() {
    // An object that is not the registered instance must not remove the opener or clear the flag
    // that belong to the one that is.
    if (s_instance.Get() != this) return;
    s_instance.Reset();
    ChannelHooks::SetDailyWindowOpener(ChannelHooks::kRedeemWindow, nullptr);
    m_isShowing = false;
}

void duihuanma::Update() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    const bool popupOnly = gm && gm->PopupOnlyEnabled();
    // Acts on a change of mode alone, so the children are not searched by name on each frame.
    if (popupOnly == m_buttonsDisabled) return;
    if (popupOnly)
        selfbuttonDisable();
    else
        selfbuttonEnable();
}

void duihuanma::init() {
    if (!m_guiDuihuanma) {
        engine::GameObject* prefab = guiDuihuanmaPrefab.Get();
        engine::Camera* camera = prefab ? GUITransitionAnimator::CameraFor(prefab->layer()) : nullptr;
        // With no template or no camera for its layer, nothing is made and m_isShowing stays
        // false, so nothing waits for a window that never opened.
        if (!camera) {
            engine::Debug::Log("duihuanma: this build has no channel redeem window");
            return;
        }
        engine::GameObject* made = TransformUtils::Instantiate(prefab, camera->transform());
        m_guiDuihuanma = made ? made->GetComponentInChildren<GUITransitionAnimator>(true) : nullptr;
        if (!m_guiDuihuanma) {
            engine::Debug::LogError("duihuanma: the window's template has no sliding panel");
            return;
        }
        engine::Debug::Log("-----m_guiDuihuanma.name" + made->name());
        const auto& record = m_guiDuihuanma->m_duihuanma;
        // Both buttons come from the panel's own record, taken once when the window is made.
        m_OkButton = record.OkButton;
        m_CloseButton = record.CloseButton;
        if (engine::Renderer* mr = record.mr.Get(); mr && mr->material()) mr->material()->SetColor(engine::Color(1.f, 0.92f, 0.016f, 1.f));
    }
    m_guiDuihuanma->Show();
    m_isShowing = true;
}

void duihuanma::setShow() {
    engine::Debug::Log("---duihuanma setShow");
    if (!m_guiDuihuanma) return init();
    m_guiDuihuanma->Show();
    m_isShowing = true;
}

void duihuanma::setHide() {
    if (GUITransitionAnimator* window = m_guiDuihuanma.Get()) window->Hide();
    // Cleared before the hooks hear of the close, because daily windows wait while this flag is
    // set and the report may open the next one.
    m_isShowing = false;
    if (ChannelHooks* hooks = ChannelHooks::Instance()) hooks->DailyWindowClosed(ChannelHooks::kRedeemWindow);
}

void duihuanma::selfbuttonDisable() { SetButtonsEnabled(false); }
void duihuanma::selfbuttonEnable() { SetButtonsEnabled(true); }

void duihuanma::SetButtonsEnabled(bool enabled) {
    m_buttonsDisabled = !enabled;
    GUITransitionAnimator* window = m_guiDuihuanma.Get();
    if (!window) return;
    for (const char* name : kWindowButtons)
        if (engine::Transform* child = window->transform().Find(name))
            if (auto* button = child->gameObject().GetComponent<GUIButton>()) button->SetEnabled(enabled);
}

void DuihuanmaOkbutton::Click(engine::Vector3 position) {
    // Tested before the base click, so a tap during a sequel push has no effect at all.
    if (SequelPushShowing()) return;
    GUIButton::Click(position);
    engine::Debug::Log("-----DuihuanmaOkbutton");
}

void DuihuanmaCloseButton::Click(engine::Vector3 position) {
    if (SequelPushShowing()) return;
    engine::Debug::Log("-------DuihuanmaCloseButton");
    GUIButton::Click(position);
    if (duihuanma* window = duihuanma::Instance()) window->setHide();
    Launcher::m_hasDuiHuanMa = false;
}

void GUIjihuomaButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("scaleNode", scaleNode);
}

void GUIjihuomaButton::Click(engine::Vector3 position) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // Either condition drops the tap before the base click, so the window stays shut and the menu
    // screens stay open.
    if (gm && (gm->panduanPingbi() || gm->menuBar())) return;
    GUIButton::Click(position);
    engine::Debug::Log("---------GUIjihuomaButton Click");
    if (duihuanma* window = duihuanma::Instance()) window->setShow();
    CloseMenuScreens();
}
