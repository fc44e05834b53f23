/*
 * Shows the coin total and sends a "+amount" label flying from the skier to the counter. Update
 * polls the total, rewriting the text only when it changes, and also runs down the timer that
 * ShowAddedCoinCount sets to hide the label.
 */
#include "gui/GUICoinCount.h"

#include "gui/GUINumberText.h"

#include "core/FollowCamera.h"
#include "core/FontUtils.h"
#include "core/PlayerForm.h"
#include "persistence/GameState.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"

using engine::Tween;
using engine::Vector3;

void GUICoinCount::Fields(engine::FieldVisitor& f) {
    f("coinCountText", coinCountText);
    f("addedCountText", addedCountText);
    f("transitionAnimator", transitionAnimator);
    f("autoHideDelay", autoHideDelay);
    f("addedCountHideDelay", addedCountHideDelay);
    f("addedCountMoveDuration", addedCountMoveDuration);
    f("addedCountPlayerOffset", addedCountPlayerOffset);
    f("addedCountTextOffset", addedCountTextOffset);
    f("guiCamera", guiCamera);
}

void GUICoinCount::OnEnable() {
    // Enabling also drops a label left from before, together with its timer.
    m_autoHideTimer = autoHideDelay;
    if (auto* added = addedCountText.Get()) added->gameObject().SetActive(false);
    m_addedCountHideTimer = 0.f;
}

void GUICoinCount::Update() {
    const int coins = GameState::IsInstantiated() ? GameState::CoinCount() : 0;
    if (coins != m_lastCoinsCollected) {
        m_lastCoinsCollected = coins;
        if (auto* text = coinCountText.Get()) text->SetText(GroupedWholeNumber(coins));
    }
    if (m_addedCountHideTimer > 0.f) {
        m_addedCountHideTimer -= engine::Time::deltaTime();
        if (m_addedCountHideTimer <= 0.f)
            if (auto* added = addedCountText.Get()) added->gameObject().SetActive(false);
    }
}

void GUICoinCount::ShowAddedCoinCount(int amount) {
    GUIDropShadowText* added = addedCountText.Get();
    const PlayerForm* player = PlayerForm::Current();
    const FollowCamera* follow = FollowCamera::Instance();
    const engine::Camera* followCamera = follow ? follow->GetComponent<engine::Camera>() : nullptr;
    const engine::Camera* gui = guiCamera.Get();
    // Checked before anything is touched, so a missing piece leaves the label as it was.
    if (!added || !player || !followCamera || !gui) return;
    added->SetText("+" + GroupedWholeNumber(amount));

    // The target is in local coordinates, hence the Local() tween below. Adding the width of the
    // current total moves the landing point right as the number grows, so the label doesn't cover
    // the digits.
    Vector3 target = addedCountTextOffset;
    if (GUIDropShadowText* count = coinCountText.Get()) {
        target += count->transform().localPosition();
        if (const engine::TextMesh* mesh = count->TextMesh())
            target.x += FontUtils::GetNumericStringWidth(*mesh, GameState::IsInstantiated() ? GameState::CoinCount() : 0);
    }
    Vector3 viewport = followCamera->WorldToViewportPoint(player->transform().position());
    // The skier is seen by another camera, so only the viewport x and y carry over. The depth
    // becomes the counter's z distance from the GUI camera: a counter at 5 and a camera at -4 give
    // 9.
    viewport.z = coinCountText.Get() ? coinCountText->transform().position().z - gui->transform().position().z : 10.f;
    const Vector3 start = gui->ViewportToWorldPoint(viewport);

    engine::GameObject& label = added->gameObject();
    label.SetActive(true);
    // A second pickup can arrive in mid-flight. The old tweens are stopped and the scale reset to
    // 1, because ScaleFrom grows from 0.5 to whatever scale the label has at that moment.
    Tween::Stop(label);
    label.transform().SetPosition(start);
    label.transform().SetLocalScale(Vector3(1.f));
    Tween::ScaleFrom(label, Vector3(0.5f), addedCountMoveDuration);
    Tween::MoveTo(label, target, addedCountMoveDuration,
                  engine::TweenOptions().Local().Ease(engine::EaseType::easeInQuad));
    // Each call restarts the delay, so the label disappears that long after the latest pickup.
    m_addedCountHideTimer = addedCountHideDelay;
}
