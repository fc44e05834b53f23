// Touches to the active buttons, a held touch to the player's lift input, and the keys.
#include "core/SkiGameManager.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

#include <cmath>

namespace {
ManagerLinks& links() { return ManagerLinks::Get(); }
}  // namespace

// ---------------------------------------------------------------- fingers

void SkiGameManager::Finger::Press(TouchButton& button, const engine::Vector3& screenPosition, engine::Camera& camera) {
    Release();
    m_button = &button;
    m_camera = &camera;
    const float depth = button.transform().position().z - camera.transform().position().z;
    m_lastWorldPos = camera.ScreenToWorldPoint(engine::Vector3(screenPosition.x, screenPosition.y, depth));
    button.SetPressed(true);
    button.Click(m_lastWorldPos);
}

void SkiGameManager::Finger::Drag(const engine::Vector3& screenPosition) {
    TouchButton* button = m_button.Get();
    engine::Camera* camera = m_camera.Get();
    if (!button || !camera) return;
    const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Vector3(screenPosition.x, screenPosition.y, 0.f));
    button->Drag(world - m_lastWorldPos);
    m_lastWorldPos = world;
}

void SkiGameManager::Finger::Release() {
    TouchButton* button = m_button.Get();
    m_button.Reset();
    if (!button) return;
    button->SetPressed(false);
    button->Release();
}

// ---------------------------------------------------------------- the active buttons

void SkiGameManager::AddActiveButton(TouchButton& button) {
    for (const auto& b : m_activeButtons)
        if (b.Get() == &button) return;
    std::erase_if(m_activeButtons, [](const engine::Ref<TouchButton>& b) { return !b; });
    m_activeButtons.emplace_back(&button);
}

void SkiGameManager::RemoveActiveButton(TouchButton& button) {
    std::erase_if(m_activeButtons, [&](const engine::Ref<TouchButton>& b) { return !b || b.Get() == &button; });
    for (auto& finger : m_fingers) {
        if (finger.Button() == &button) {
            finger.Release();
            break;
        }
    }
}

void SkiGameManager::ReleaseFingers() {
    for (auto& finger : m_fingers) finger.Release();
}

// ---------------------------------------------------------------- the input step

void SkiGameManager::UpdateInput() {
    if (m_inputBlocked) return;
    const int touches = std::min(engine::Input::touchCount(), MaxFingers);
    bool pressedThisFrame = false;
    for (int i = 0; i < touches; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        const int slot = ((touch.fingerId % 10) + 10) % 10;
        const engine::Vector3 position(touch.position.x, touch.position.y, 0.f);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                if (!pressedThisFrame) pressedThisFrame = HandlePress(slot, position);
                break;
            case engine::TouchPhase::Moved:
                HandleDrag(slot, position);
                break;
            case engine::TouchPhase::Stationary:
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                HandleRelease(slot);
                break;
        }
    }

    // Keys act when they go down, so a key kept held does not repeat its action every frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) HandleBackPress();
    if (engine::Input::GetKeyDown(engine::KeyCode::Return)) {
        for (const auto& ref : m_activeButtons) {
            TouchButton* button = ref.Get();
            if (button && button->gameObject().name() == "StartButton") {
                button->Click(engine::Vector3(0.f));
                return;
            }
        }
    } else if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow) && m_state == State::Paused) {
        // The up arrow in a pause gives one frame's lift; the lift rule below takes it back.
        if (PlayerForm* player = PlayerForm::Current()) {
            player->SetLiftInput(1.f);
            if (OnPlayerInputPressed.HasSubscribers()) OnPlayerInputPressed(player->AsPlayer());
        }
    }

    PlayerForm* player = PlayerForm::Current();
    if (player) {
        bool lift = engine::Input::GetMouseButton(0) || engine::Input::GetKey(engine::KeyCode::JoystickButton0);
        if (m_state == State::Paused || IsFreeMap) lift = false;
        for (const auto& finger : m_fingers)
            if (finger.Button()) lift = false;
        if (lift) {
            player->SetLiftInput(1.f);
            if (OnPlayerInputPressed.HasSubscribers()) OnPlayerInputPressed(player->AsPlayer());
        } else {
            player->SetLiftInput(0.f);
        }
    }

    if (engine::Input::GetKeyDown(engine::KeyCode::JoystickButton0) || engine::Input::GetKeyDown(engine::KeyCode::Return))
        PressEnterButtons();
    if (engine::Input::GetKeyDown(engine::KeyCode::Pause)) HandleBackPress();
}

bool SkiGameManager::HandlePress(int finger, const engine::Vector3& screenPosition) {
    if (engine::Camera* gui = guiCamera.Get())
        if (TryFingerPress(finger, screenPosition, *gui, (guiLayerMask | popupGuiLayerMask) & m_inputMask)) return true;
    // While the tutorials are about to show themselves the world's buttons wait.
    if (links().screens.tutorialsDue()) return false;
    engine::Camera* main = engine::Camera::main();
    return main && TryFingerPress(finger, screenPosition, *main, worldGuiLayerMask & m_inputMask);
}

bool SkiGameManager::TryFingerPress(int finger, const engine::Vector3& screenPosition, engine::Camera& camera, int mask) {
    if (finger < 0 || finger >= int(m_fingers.size())) return false;
    const engine::Ray ray = camera.ScreenPointToRay(screenPosition);
    TouchButton* candidate = nullptr;
    for (const auto& ref : m_activeButtons) {
        TouchButton* button = ref.Get();
        if (!button || !(mask & (1 << button->gameObject().layer()))) continue;
        float distance = 0.f;
        if (!TestButtonCollision(ray, *button, camera, distance)) continue;
        // The button nearer the camera wins; on equal depth the first found stays.
        if (!candidate || candidate->transform().position().z > button->transform().position().z) candidate = button;
    }
    if (!candidate) return false;
    HandleRelease(finger);
    m_fingers[size_t(finger)].Press(*candidate, screenPosition, camera);
    return true;
}

bool SkiGameManager::TestButtonCollision(const engine::Ray& ray, const TouchButton& button, const engine::Camera& camera,
                                         float& distance) {
    const engine::Vector3 c = button.transform().position() + button.center;
    const engine::Vector3 v = c - ray.origin;
    if (!camera.orthographic) {
        const float d = glm::length(v);
        if (d <= 0.f) {
            distance = 0.f;
            return true;
        }
        const float cosine = std::clamp(glm::dot(v / d, ray.direction), -1.f, 1.f);
        distance = d * std::sin(std::acos(cosine));
        return button.radius >= distance;
    }
    // A panel scaled to fit a narrow screen scales its buttons' touch areas with it.
    const engine::Vector3 scale = button.transform().lossyScale();
    const float w = button.radius * std::fabs(scale.x);
    const float h = (button.height > 0.f ? button.height : button.radius) * std::fabs(scale.y);
    distance = std::min(std::fabs(v.x), std::fabs(v.y));
    return -w < v.x && v.x < w && -h < v.y && v.y < h;
}

void SkiGameManager::HandleDrag(int finger, const engine::Vector3& screenPosition) {
    if (finger < 0 || finger >= int(m_fingers.size())) return;
    if (m_fingers[size_t(finger)].Button()) m_fingers[size_t(finger)].Drag(screenPosition);
}

void SkiGameManager::HandleRelease(int finger) {
    if (finger < 0 || finger >= int(m_fingers.size())) return;
    Finger& slot = m_fingers[size_t(finger)];
    if (TouchButton* button = slot.Button()) {
        AddActiveButton(*button);
        slot.Release();
    }
}

// The back key: a popup swallows it; otherwise the button that answers it is clicked; otherwise,
// on the title, the topmost panel closes, and with none open the game offers to exit.
void SkiGameManager::HandleBackPress() {
    // The button of the layers that take touches now that answers the key: in popup mode, the popup's.
    auto clickBackButton = [this](int mask) {
        for (const auto& ref : m_activeButtons) {
            if (TouchButton* button = ref.Get();
                button && button->clickOnBackPress && (mask & (1 << button->gameObject().layer()))) {
                button->Click(engine::Vector3(0.f));
                // Reports that the back key clicked a button that answers it.
                engine::Debug::Log("--------HandleBackPress");
                return true;
            }
        }
        return false;
    };
    if (m_popupEnabled) {
        clickBackButton(popupGuiLayerMask);
        return;
    }
    // A popup over the run closes as its close button does, before the run's buttons under it see the key.
    switch (m_state) {
        case State::PopupBuy: return SetShowingPopupBuy(false);
        case State::FlyChest: return SetShowingFlyChest(false);
        case State::Revive:
            setHideRevive();
            engine::Time::SetTimeScale(1.f);
            return toFinish();
        default: break;
    }
    if (clickBackButton(m_inputMask)) return;
    // The shop and the free-slope picker without a button that answers the key: it closes them.
    if (m_state == State::Shop) return SetShowShop(false);
    if (m_state == State::FreeMap) return SetShowFreeMap(false);
    if (!TitleScreenActive() || links().publisher.blockingPopupShowing()) return;
    if (ShowPromptGUI()) {
        SetShowPromptGUI(false);
        return;
    }
    const bool screensOpen = links().scoring.challengeScreenShowing() ||
                             links().screens.tutorialsShowing();
    if (m_state != State::Initialising && !screensOpen) {
        if (ShowLeaderboardGUI()) return SetShowLeaderboardGUI(false);
        if (ShowSettingsGUI()) return SetShowSettingsGUI(false);
        if (ShowAboutGUI()) return SetShowAboutGUI(false);
        if (ShowQuitGUI()) return SetShowQuitGUI(false);
        if (ShowBackMenu()) return SetShowBackMenu(false);
    }
    // This build's channel leaves through the publisher's exit dialog.
    links().publisher.showExitGame();
}

void SkiGameManager::PressEnterButtons() {
    for (const auto& ref : m_activeButtons) {
        if (TouchButton* button = ref.Get(); button && button->clickOnEnterPress) {
            button->Click(engine::Vector3(0.f));
            return;
        }
    }
}
