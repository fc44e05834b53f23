/*
 * Drives a signpost from its own per-frame update: it tries to settle on the terrain until that
 * succeeds, and passes the answer of ShouldShow to SetShowing, which acts only on a change by
 * sliding the pivot and spawning a pooled effect. The sign's own transform carries its place and
 * tilt on the ground, while slides, flips and wobbles move only the pivot. The new-item flags are
 * remembered while the sign is hidden and applied when it shows.
 */
#include "gui/GUITitleSign.h"

#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "gui/GUIAchievements.h"
#include "world/Terrain.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

namespace {
constexpr float kSlideTime = 0.5f;
constexpr float kWobbleTime = 2.f;
const engine::Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);
}  // namespace

void GUITitleSign::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("pivot", pivot);
    f("newSprite", newSprite);
    f("showEffectPrefab", showEffectPrefab);
    f("hideEffectPrefab", hideEffectPrefab);
    f("hiddenOffset", hiddenOffset);
    f("flipRotation", flipRotation);
    f("wobbleRotation", wobbleRotation);
    f("slopeName", slopeName);
    f("slopeKey", slopeKey);
    f("gameManager", gameManager);
}

void GUITitleSign::Methods(engine::MethodTable& m) {
    GUIButton::Methods(m);
    // UpdateWobble is started and stopped by this name, so the strings must match.
    m("UpdateWobble", &GUITitleSign::UpdateWobble);
}

bool GUITitleSign::ShouldShow() const { return ShouldShow(gameManager.Get()); }

// Without a game manager its checks are skipped, and the other panels alone decide.
bool GUITitleSign::ShouldShow(const SkiGameManager* gm) {
    const GUIAchievements* challenges = GUIAchievements::Instance();
    if (challenges && challenges->IsShowing()) return false;
    if (const LeaderboardPanel* board = gm ? gm->GetLeaderboard() : nullptr; board && board->Showing()) return false;
    if (ManagerLinks::Get().screens.tutorialsShowingOrDue()) return false;
    if (gm)
        if (gm->AutoStartSkiing() || gm->ShowOtherGamesGUI() || gm->ShowSettingsGUI() || gm->ShowAboutGUI() ||
            gm->ShowQuitGUI() || gm->ShowPromptGUI())
            return false;
    if (challenges && challenges->AutoShow()) return false;
    return true;
}

void GUITitleSign::SetShowing(bool showing) {
    if (showing == m_showing) return;
    engine::GameObject* p = pivot.Get();
    // An unfinished slide or wobble would fight the new slide; the rotation is then cleared
    // because a stopped wobble leaves the pivot tilted.
    if (p) engine::Tween::Stop(*p);
    if (showing) {
        if (p) {
            engine::Tween::MoveTo(*p, engine::Vector3(0.f), kSlideTime, engine::TweenOptions().Local());
            p->transform().SetLocalRotation(kIdentity);
        }
        // Must be set before UpdateNewState, which applies nothing to a hidden sign.
        m_showing = true;
        SpawnEffect(showEffectPrefab.Get());
        UpdateNewState(m_isNew, m_hasOtherNew);
    } else {
        if (p) {
            engine::Tween::MoveTo(*p, hiddenOffset, kSlideTime, engine::TweenOptions().Local());
            p->transform().SetLocalRotation(kIdentity);
        }
        SetBadge(false);
        m_showing = false;
        SpawnEffect(hideEffectPrefab.Get());
        // UpdateNewState does not reach its own stop once m_showing is false, so the wobble is
        // stopped here.
        StopCoroutine("UpdateWobble");
    }
}

void GUITitleSign::Refresh(bool show) {
    SnapToTerrain();
    if (show)
        SetShowing(true);
    else
        SnapShowing(false);
}

// Unlike SetShowing this runs even without a change and spawns no effect. InitialiseShowing hides
// a new item's sign through it, so that a later Update can bring the sign in with the full slide
// and effect.
void GUITitleSign::SnapShowing(bool showing) {
    m_showing = showing;
    engine::GameObject* p = pivot.Get();
    if (showing) {
        if (p) {
            p->transform().SetLocalPosition(engine::Vector3(0.f));
            engine::Tween::RotateFrom(*p, flipRotation, kSlideTime, engine::TweenOptions().Local());
        }
        UpdateNewState(m_isNew, m_hasOtherNew);
    } else {
        if (p) p->transform().SetLocalPosition(hiddenOffset);
        SetBadge(false);
    }
}

void GUITitleSign::UpdateNewState(bool isNew, bool hasOtherNew) {
    m_isNew = isNew;
    m_hasOtherNew = hasOtherNew;
    if (!m_showing) return;
    // The badge wins over the wobble: isNew with hasOtherNew shows the badge only, hasOtherNew
    // alone wobbles. Stopping first keeps repeated calls from running two wobbles.
    StopCoroutine("UpdateWobble");
    SetBadge(isNew);
    if (!isNew && hasOtherNew) StartCoroutine("UpdateWobble");
}

void GUITitleSign::SetCurrentEffect(engine::GameObject* effect) {
    if (engine::GameObject* old = m_currentEffect.Ref()) Pool::Despawn(old);
    m_currentEffect = PoolRef(effect);
}

void GUITitleSign::Click(engine::Vector3 position) {
    const SkiGameManager* gm = gameManager.Get();
    if (gm && gm->panduanPingbi()) return;
    // Traces a title sign's click that got past the popup guard (the game's own trace text).
    engine::Debug::Log("-----click GUITitleSign");
    if (m_showing && gm && gm->TitleScreenActive()) GUIButton::Click(position);
}

void GUITitleSign::Awake() { SetBadge(false); }

void GUITitleSign::Start() {
    engine::TextMesh* label = slopeName.Get();
    if (!label) return;
    if (Locale* locale = LocaleManager::Current())
        locale->ApplyFontSubstitution(*label, label->gameObject().GetComponent<engine::MeshRenderer>());
    label->text = LocaleManager::Text(slopeKey);
}

void GUITitleSign::Update() {
    if (!m_hasSnappedToTerrain) PlaceOnTerrain();
    const SkiGameManager* gm = gameManager.Get();
    // While the manager initialises, the sign keeps whatever showing state it has.
    if (!gm || !gm->Initialising()) SetShowing(ShouldShow());
    UpdateLeftBehind();
}

// A run leaves the sign far behind for the rest of it, where its texts (which are not culled by their
// bounds) would still be laid out for drawing every frame: its renderers rest while it lies more than
// a screen left of the view, and wake when the view comes back to it.
void GUITitleSign::UpdateLeftBehind() {
    const engine::Camera* camera = engine::Camera::main();
    // Viewport x runs from 0 to 1 across the view, so at -0.5 the sign still draws and at -1.2 it
    // rests.
    const bool behind = camera && camera->WorldToViewportPoint(transform().position()).x < -1.f;
    if (behind == m_leftBehind) return;
    m_leftBehind = behind;
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(!behind);
}

void GUITitleSign::OnDisable() {
    GUIButton::OnDisable();
    if (engine::GameObject* effect = m_currentEffect.Ref()) Pool::Despawn(effect);
    m_currentEffect = PoolRef();
}

void GUITitleSign::SetBadge(bool shown) {
    if (engine::GameObject* badge = newSprite.Get()) badge->SetActive(shown);
}

void GUITitleSign::SpawnEffect(engine::GameObject* prefab) {
    if (!prefab) return;
    SetCurrentEffect(Pool::Spawn(prefab, transform().position(), transform().rotation()));
}

void GUITitleSign::PlaceOnTerrain() {
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    // Without terrain, or without a height at this place, the flag stays false and Update tries
    // again next frame.
    if (!terrain) return;
    engine::Vector3 position = transform().position();
    float height = 0.f;
    engine::Vector3 normal(0.f, 1.f, 0.f);
    if (!terrain->GetHeightAndNormal(position, height, normal)) return;
    position.y = height;
    transform().SetPosition(position);
    // Forward stays along z with the ground normal as up, so a normal of (0, 1, 0) leaves the sign
    // upright.
    transform().SetRotation(engine::math::LookRotation(engine::Vector3(0.f, 0.f, 1.f), normal));
    m_hasSnappedToTerrain = true;
}

engine::Routine GUITitleSign::UpdateWobble() {
    for (;;) {
        co_await engine::WaitForSeconds(engine::Random::Range(1.f, 2.f));
        if (engine::GameObject* p = pivot.Get()) {
            // A wait of 1.4 s ends inside the 2 s punch before it, so that punch is stopped and
            // the rotation cleared, or the leftover tilt would carry into the next. The shortest
            // wait, 1 s, outlasts the 0.5 s slide.
            engine::Tween::Stop(*p);
            p->transform().SetLocalRotation(kIdentity);
            engine::Tween::PunchRotation(*p, wobbleRotation, kWobbleTime, engine::TweenOptions().Local());
        }
    }
}
