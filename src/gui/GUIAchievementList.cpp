/*
 * Lists the current challenges as rows, and announces completed ones in a banner.
 * GUIAchievementList::Show picks a place on the screen and, if the list was inactive, builds a row
 * for each active achievement; Update then rewrites a row's text only when TakeShown reports a
 * change. As challenges finish, RemoveAchievementEntry closes the gap and CheckNewAchievements
 * adds new rows one at a time. The banner works through its queue by having ShowNext and Hide
 * schedule each other. Both slide with real-time tweens and named delayed calls, so a change of
 * direction has to cancel what is still pending.
 */
#include "gui/GUIAchievementList.h"

#include "gui/ChallengeSkip.h"
#include "gui/GUIScreenLayout.h"
#include "gui/GUITransitionAnimator.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"

#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "world/MaterialManager.h"

#include "engine/GameObject.h"
#include "engine/Methods.h"
#include "engine/Time.h"
#include "engine/Registry.h"
#include "engine/render/Camera.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>


namespace {

engine::TweenOptions RealTime() { return engine::TweenOptions{}.RealTime(); }
// For rows: they are children of the list, which may be sliding itself, so their moves are in its
// space and ride along with it.
engine::TweenOptions LocalRealTime() { return engine::TweenOptions{}.RealTime().Local(); }

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* o = go.Get()) o->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- row

void GUIAchievementEntry::Fields(engine::FieldVisitor& f) {
    f("nameText", nameText);
    f("nameTextOffset", nameTextOffset);
    f("nameTextIconOffset", nameTextIconOffset);
    f("starSprite", starSprite);
    f("newSprite", newSprite);
    f("icon", icon);
    f("DoneButton", DoneButton);
    f("gameManager", gameManager);
}

void GUIAchievementEntry::SetAchievement(Achievement* achievement) {
    m_achievement = achievement;
    // The name is copied so that IsAchievementActive can still compare it after the achievement
    // itself has been destroyed.
    m_achievementName = achievement ? achievement->Name() : std::string();
    // Forgetting what was shown makes the next TakeShown return true, so the text is written even
    // if the same achievement is set again.
    m_shownFor = nullptr;
    engine::Behaviour* item = achievement ? achievement->requiredItem.Get() : nullptr;
    GUIDropShadowText* text = nameText.Get();
    engine::Renderer* iconRenderer = icon.Get();
    MaterialManager* materials = MaterialManager::Instance();
    if (item) {
        if (text) text->transform().SetLocalPosition(nameTextIconOffset);
        if (iconRenderer) {
            if (materials) materials->UpdateTexture(iconRenderer, ChallengeItemLinks::Get().iconTextureName(*item));
            iconRenderer->gameObject().SetActive(true);
        }
    } else {
        if (iconRenderer && materials) materials->UnloadTexture(iconRenderer);
        if (text) text->transform().SetLocalPosition(nameTextOffset);
        if (iconRenderer) iconRenderer->gameObject().SetActive(false);
    }
}

void GUIAchievementEntry::Awake() {
    // The skip's day is counted from the first row ever made.
    ChallengeSkip::EnsureKeys();
    if (GUIButton* skip = DoneButton.Get()) {
        // The resting size, which Update adds its pulse to; adding to the current scale instead
        // would let the size drift.
        m_skipScale = skip->transform().localScale();
        skip->OnClick.Add(this, &GUIAchievementEntry::Skip);
    }
}

void GUIAchievementEntry::ShowSkipButton(const Achievement& achievement, bool onChallengeScreen) {
    GUIButton* skip = DoneButton.Get();
    if (!skip) return;
    const SkiGameManager* gm = gameManager.Get();
    // A challenge still marked new gets no button; the list clears that mark right after building
    // the row, so the button can appear when the rows are next built.
    const bool offered = onChallengeScreen && gm && gm->CanShowAchievement && !gm->IsCloseVideoAD && !achievement.IsComplete() &&
                         !achievement.IsNew() && ManagerLinks::Get().publisher.skipChallenge.Provided() &&
                         ChallengeSkip::Allowed();
    skip->gameObject().SetActive(offered);
}

void GUIAchievementEntry::Skip() {
    // Only asks the publisher to skip; the row, the achievement and the day's count are left as
    // they are here.
    if (const Achievement* achievement = m_achievement.Get(); achievement && !achievement->IsComplete())
        ManagerLinks::Get().publisher.skipChallenge(m_achievementName);
}

void GUIAchievementEntry::Update() {
    GUIButton* skip = DoneButton.Get();
    if (!skip || !skip->gameObject().activeSelf()) return;
    const double now = engine::Time::realtimeSinceStartup();
    // Real time drives the pulse, so it goes on while game time stands still. The timer runs at
    // twice real time and the sine at three times that, so one full swing, 0.05 either way, takes
    // about 1.05 s.
    if (m_lastUpdateTime > 0.0) m_stateTimer += 2.f * float(now - m_lastUpdateTime);
    m_lastUpdateTime = now;
    skip->transform().SetLocalScale(m_skipScale + engine::Vector3(0.05f * std::sin(3.f * m_stateTimer)));
}

void GUIAchievementEntry::OnDestroy() {
    if (engine::Renderer* iconRenderer = icon.Get())
        if (MaterialManager* materials = MaterialManager::Instance()) materials->UnloadTexture(iconRenderer);
}

// ---------------------------------------------------------------- list

void GUIAchievementList::Fields(engine::FieldVisitor& f) {
    f("middleCenterScreenPos", middleCenterScreenPos);
    f("titleMiddleCenterScreenPos", titleMiddleCenterScreenPos);
    f("bottomLeftScreenPos", bottomLeftScreenPos);
    f("middleLeftScreenPos", middleLeftScreenPos);
    f("offScreenPos", offScreenPos);
    f("narrowMiddleLeftScreenPos", narrowMiddleLeftScreenPos);
    f("narrowBack", narrowBack);
    f("transitionInTime", transitionInTime);
    f("transitionOutTime", transitionOutTime);
    f("entryPrefab", entryPrefab);
    f("entryStartNode", entryStartNode);
    f("entrySeparation", entrySeparation);
    f("entryMoveDuration", entryMoveDuration);
    f("newEntryInitialOffset", newEntryInitialOffset);
    f("nameInactiveColor", nameInactiveColor);
    f("nameCompleteColor", nameCompleteColor);
    f("allComplete", allComplete);
    f("allCompleteSpeechBubble", allCompleteSpeechBubble);
    f("allCompleteFace", allCompleteFace);
    f("allCompleteSound", allCompleteSound);
    f("gameManager", gameManager);
}

// Invoke and CancelInvoke find the method by this text, so the name here and in Show and Hide must
// stay the same.
void GUIAchievementList::Methods(engine::MethodTable& m) { m("Deactivate", &GUIAchievementList::Deactivate); }

void GUIAchievementList::Start() {
    if (gameManager)
        if (auto world = GUITransitionAnimator::WorldPoint(gameObject().layer(), offScreenPos)) transform().SetPosition(*world);
    m_showing = false;
    gameObject().SetActive(false);
}

engine::Vector3 GUIAchievementList::StartLocal() const {
    const engine::GameObject* node = entryStartNode.Get();
    return node ? node->transform().localPosition() : engine::Vector3(0.f);
}

void GUIAchievementList::ClearEntries() {
    for (const auto& entry : m_entries)
        if (entry.Get()) engine::Destroy(&entry->gameObject());
    m_entries.clear();
}

void GUIAchievementList::Show(ShowPosition position, bool force) {
    const AchievementManager* manager = AchievementManager::Instance();
    // Without force there is nothing to show when no challenge is active; force still opens the
    // list, which then shows allComplete.
    if (!force && (!manager || manager->ActiveAchievements().empty())) return;
    // A Hide shortly before may have left its Deactivate waiting, which would switch the list off
    // again while it is in view.
    CancelInvoke("Deactivate");
    engine::Tween::Stop(gameObject());
    // The run's own lists leave the skip to the challenges screen: over a run it would cover the
    // run's and the pause's controls.
    m_onChallengeScreen = position == ShowPosition::MiddleCenter || position == ShowPosition::TitleMiddleCenter;
    // m_onChallengeScreen has to be set by now: PlaceFor reads it for the scale and each new row
    // for its skip button.
    switch (position) {
        case ShowPosition::BottomLeft:
            MoveToPosition(bottomLeftScreenPos);
            m_colorCompleteAchievements = true;
            break;
        case ShowPosition::MiddleLeft:
            MoveToPosition(middleLeftScreenPos, narrowMiddleLeftScreenPos);
            m_colorCompleteAchievements = false;
            break;
        case ShowPosition::MiddleCenter:
            MoveToPosition(middleCenterScreenPos);
            m_colorCompleteAchievements = false;
            break;
        case ShowPosition::TitleMiddleCenter:
            MoveToPosition(titleMiddleCenterScreenPos);
            m_colorCompleteAchievements = false;
            break;
    }
    if (GUIAchievementComplete* banner = GUIAchievementComplete::Instance()) banner->ClearAndHide();
    if (m_showing) return;
    // A list hidden without deactivating is still active and keeps its rows; only an inactive one
    // is built afresh.
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);
        ClearEntries();
        engine::Vector3 offset(0.f);
        if (manager)
            for (const auto& a : manager->ActiveAchievements()) {
                // A dead reference takes no slot. With entrySeparation at 2, the first three rows
                // get y offsets of 0, -2 and -4.
                if (!a.Get()) continue;
                CreateAchievementEntry(*a.Get(), offset);
                offset.y -= entrySeparation;
            }
        const bool none = !manager || manager->ActiveAchievements().empty();
        SetShown(allComplete, none);
        // The bubble and the face belong to the moment the last challenge is done, which
        // CheckNewAchievements shows.
        if (none) {
            SetShown(allCompleteSpeechBubble, false);
            SetShown(allCompleteFace, false);
        }
    }
    m_showing = true;
}

void GUIAchievementList::SetScreen(GUITransitionAnimator* screen) { m_screen = screen; }

std::optional<engine::Vector3> GUIAchievementList::PlaceFor(const engine::Vector3& screenPos, const engine::Vector3& narrowPos) {
    const int layer = gameObject().layer();
    auto world = GUITransitionAnimator::WorldPoint(layer, screenPos);
    const engine::Camera* camera = GUITransitionAnimator::CameraFor(layer);
    m_onNarrowPlace = false;
    if (!world || !camera) return world;
    // Kept from the first call only, because the scale is rewritten below: with a fit of 0.8,
    // scaling the current value twice would give 0.64.
    if (!m_baseScaleKept) {
        m_baseScale = transform().localScale();
        m_baseScaleKept = true;
    }
    const GUITransitionAnimator* screen = m_onChallengeScreen ? m_screen.Get() : nullptr;
    const float fit = screen ? screen->FitScale(*camera) : 1.f;
    transform().SetLocalScale(m_baseScale * fit);
    if (narrowPos.x >= 0.f && GUIScreenLayout::Narrow(*camera)) {
        m_onNarrowPlace = true;
        return camera->ViewportToWorldPoint(narrowPos);
    }
    // Past this line screen is not null, since without a screen the fit is 1.
    if (fit >= 1.f) return world;
    // The challenges screen is scaled down to fit a narrow screen: its rows keep their place on it,
    // scaled with it, instead of their place on the screen's edge.
    const engine::Vector3 design = GUIScreenLayout::DesignSize(*camera);
    engine::Vector3 at = screen->OnScreenPoint(*camera);
    // The offset from the panel's own point, given as a share of the design size, shrinks with the
    // panel: 0.2 of a design width of 10 at a fit of 0.5 is 1 unit.
    at.x += (screenPos.x - screen->onScreenPos.x) * design.x * fit;
    at.y += (screenPos.y - screen->onScreenPos.y) * design.y * fit;
    at.z = world->z;
    return at;
}

void GUIAchievementList::MoveToPosition(const engine::Vector3& screenPos, const engine::Vector3& narrowPos) {
    auto world = PlaceFor(screenPos, narrowPos);
    SetShown(narrowBack, m_onNarrowPlace);
    if (!world) return;
    // The height is set at once, so the slide in runs level, whatever height the list was left at.
    engine::Vector3 p = transform().position();
    p.y = world->y;
    transform().SetPosition(p);
    engine::Tween::MoveTo(gameObject(), *world, transitionInTime, RealTime());
}

void GUIAchievementList::Hide(bool deactivate) {
    if (!m_showing) return;
    engine::Tween::Stop(gameObject());
    // The rows slide out alone: their panel, wider than the slide, would stay in view.
    SetShown(narrowBack, false);
    if (auto world = GUITransitionAnimator::WorldPoint(gameObject().layer(), offScreenPos)) {
        engine::Vector3 target = *world;
        // Keeps the present height, so the list leaves sideways instead of drifting towards the
        // height of offScreenPos.
        target.y = transform().position().y;
        engine::Tween::MoveTo(gameObject(), target, transitionOutTime, RealTime());
    }
    if (engine::GameObject* all = allComplete.Get(); all && all->activeSelf()) {
        SetShown(allCompleteFace, false);
        SetShown(allCompleteSpeechBubble, false);
    }
    // Waits for the slide to end. Without deactivate the list stays active off screen, and the
    // next Show brings back the same rows.
    if (deactivate) Invoke("Deactivate", transitionOutTime);
    m_showing = false;
}

void GUIAchievementList::Deactivate() { gameObject().SetActive(false); }

GUIAchievementEntry* GUIAchievementList::CreateAchievementEntry(Achievement& achievement, const engine::Vector3& offset) {
    GUIAchievementEntry* prefab = entryPrefab.Get();
    if (!prefab) return nullptr;
    engine::GameObject* go = engine::Instantiate(prefab->gameObject(), transform().position(), transform().rotation(),
                                                 &transform());
    go->transform().SetLocalPosition(StartLocal() + offset);
    // A local scale of 1 leaves the row at the scale PlaceFor gave the list.
    go->transform().SetLocalScale(engine::Vector3(1.f));
    go->SetActive(true);
    auto* entry = go->GetComponent<GUIAchievementEntry>();
    // Both this and the new mark below read IsNew, so they come before SetIsNew(false).
    entry->ShowSkipButton(achievement, m_onChallengeScreen);
    entry->SetAchievement(&achievement);
    SetShown(entry->starSprite, achievement.IsComplete());
    SetShown(entry->newSprite, achievement.IsNew());
    achievement.SetIsNew(false);
    // Writes the text now, since Update skips the rows while the game is paused.
    UpdateAchievementEntry(*entry);
    m_entries.emplace_back(entry);
    return entry;
}

bool GUIAchievementEntry::TakeShown(const Achievement& achievement) {
    const Achievement::ShownText shown = achievement.Shown();
    const void* locale = LocaleManager::Current();
    // The locale is compared too, because a change of language alters the text while the progress
    // stays the same. A true result also records the state, so each change is reported once.
    if (m_shownFor == &achievement && shown == m_shown && locale == m_shownLocale) return false;
    m_shownFor = &achievement;
    m_shown = shown;
    m_shownLocale = locale;
    return true;
}

void GUIAchievementList::UpdateAchievementEntry(GUIAchievementEntry& entry) const {
    Achievement* achievement = entry.GetAchievement();
    GUIDropShadowText* text = entry.nameText.Get();
    if (!achievement || !text) return;
    if (entry.TakeShown(*achievement)) {
        // Written into one kept buffer: the distance challenge's line changes every few metres.
        static std::string line;
        achievement->WriteText(line);
        text->SetText(line);
    }
    if (m_colorCompleteAchievements && achievement->IsComplete())
        text->SetColor(nameCompleteColor);
    else if (!achievement->HasBasicRequirements())
        text->SetColor(nameInactiveColor);
    text->SetTextScale(achievement->descriptionTextScale);
}

void GUIAchievementList::Update() {
    const SkiGameManager* game = gameManager.Get();
    if (!m_showing || !game || game->Paused()) return;
    for (const auto& entry : m_entries)
        if (GUIAchievementEntry* e = entry.Get()) UpdateAchievementEntry(*e);
}

GUIAchievementEntry* GUIAchievementList::GetNextCompletedAchievement() const {
    for (const auto& entry : m_entries)
        if (GUIAchievementEntry* e = entry.Get(); e && e->GetAchievement() && e->GetAchievement()->IsComplete()) return e;
    return nullptr;
}

bool GUIAchievementList::IsAchievementActive(const Achievement& achievement) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const engine::Ref<GUIAchievementEntry>& e) {
        return e.Get() && e->AchievementName() == achievement.Name();
    });
}

void GUIAchievementList::RemoveAchievementEntry(GUIAchievementEntry& entry) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const engine::Ref<GUIAchievementEntry>& e) { return e.Get() == &entry; });
    // A row that is not in this list is left alone and not destroyed.
    if (it == m_entries.end()) return;
    const size_t removed = size_t(it - m_entries.begin());
    const engine::Vector3 start = StartLocal();
    for (size_t i = removed + 1; i < m_entries.size(); ++i) {
        GUIAchievementEntry* e = m_entries[i].Get();
        if (!e) continue;
        engine::Transform& t = e->transform();
        // Each later row moves up one slot. It is put on its new place first because MoveFrom ends
        // where the object is: with a separation of 2 and row 0 removed, row 1 is set to start.y
        // and slides up from start.y - 2.
        const engine::Vector3 target(start.x, start.y - float(i - 1) * entrySeparation, start.z);
        t.SetLocalPosition(target);
        engine::Tween::MoveFrom(e->gameObject(), engine::Vector3(start.x, start.y - float(i) * entrySeparation, start.z),
                                entryMoveDuration, LocalRealTime());
    }
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(removed));
    engine::Destroy(&entry.gameObject());
}

bool GUIAchievementList::CheckNewAchievements() {
    const AchievementManager* manager = AchievementManager::Instance();
    if (!manager) return false;
    for (const auto& a : manager->ActiveAchievements()) {
        if (!a.Get() || IsAchievementActive(*a.Get())) continue;
        // The slot under the last row, read before the new row joins m_entries: two rows 2 apart
        // give -4.
        const engine::Vector3 place(0.f, -entrySeparation * float(m_entries.size()), 0.f);
        if (GUIAchievementEntry* entry = CreateAchievementEntry(*a.Get(), place)) {
            const engine::Vector3 target = entry->transform().localPosition();
            engine::Tween::MoveFrom(entry->gameObject(), target + newEntryInitialOffset, entryMoveDuration, LocalRealTime());
        }
        // One new row per call; further missing ones are left for the next call.
        return true;
    }
    if (manager->ActiveAchievements().empty() && !manager->IsDemo()) {
        SetShown(allComplete, true);
        SetShown(allCompleteFace, true);
        SetShown(allCompleteSpeechBubble, true);
        if (engine::GameObject* bubble = allCompleteSpeechBubble.Get())
            engine::Tween::PunchScale(*bubble, engine::Vector3(0.2f), 0.5f, RealTime());
        if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(allCompleteSound.Get());
    }
    return false;
}

// ---------------------------------------------------------------- banner

void GUIAchievementComplete::Fields(engine::FieldVisitor& f) {
    f("nameText", nameText);
    f("showTransitionDuration", showTransitionDuration);
    f("showDuration", showDuration);
    f("hideTransitionDuration", hideTransitionDuration);
    f("onScreenPos", onScreenPos);
    f("offScreenPos", offScreenPos);
    f("gameManager", gameManager);
}

void GUIAchievementComplete::Methods(engine::MethodTable& m) {
    m("ShowNext", &GUIAchievementComplete::ShowNext);
    m("Hide", &GUIAchievementComplete::Hide);
}

void GUIAchievementComplete::Start() {
    if (gameManager)
        if (auto world = GUITransitionAnimator::WorldPoint(gameObject().layer(), offScreenPos)) transform().SetPosition(*world);
    // A banner asked for before the first frame is already on its way.
    if (!m_showing) gameObject().SetActive(false);
}

void GUIAchievementComplete::Show(Achievement& achievement) {
    m_queuedAchievements.emplace_back(&achievement);
    // Only queued while another is in view; its Hide schedules ShowNext, which takes the next from
    // the queue.
    if (m_showing) return;
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    // While the last banner slides out, m_showing is false and ShowNext is still waiting; it is
    // cancelled because it runs right here.
    CancelInvoke("ShowNext");
    ShowNext();
    if (SkiGameManager* game = gameManager.Get()) game->OnShowAchievementComplete();
}

void GUIAchievementComplete::ShowNext() {
    // A queued copy may have been collected and destroyed meanwhile.
    while (!m_queuedAchievements.empty() && !m_queuedAchievements.front().Get()) m_queuedAchievements.pop_front();
    // This is also how the banner switches itself off: the ShowNext that Hide scheduled finds
    // nothing left.
    if (m_queuedAchievements.empty()) {
        gameObject().SetActive(false);
        return;
    }
    Achievement* achievement = m_queuedAchievements.front().Get();
    m_queuedAchievements.pop_front();
    if (GUIDropShadowText* text = nameText.Get()) {
        text->SetText(achievement->ToString());
        text->SetTextScale(achievement->descriptionTextScale);
    }
    // Hide may have cut the last punch off in mid-swing, and the new punch takes the rotation it
    // finds as its rest.
    transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    engine::Tween::Stop(gameObject());
    if (auto world = GUITransitionAnimator::WorldPoint(gameObject().layer(), onScreenPos))
        engine::Tween::MoveTo(gameObject(), *world, showTransitionDuration, RealTime());
    engine::Tween::PunchRotation(gameObject(), engine::Vector3(0.f, 0.f, 10.f), 1.f, RealTime());
    // showDuration counts from the end of the slide in: 0.5 s and 2 s hide the banner after 2.5 s.
    Invoke("Hide", showTransitionDuration + showDuration);
    m_showing = true;
}

void GUIAchievementComplete::Hide() {
    if (!m_showing) return;
    // When called early, as by ClearAndHide, the waiting Hide would otherwise cut the next banner
    // short.
    CancelInvoke("Hide");
    engine::Tween::Stop(gameObject());
    if (auto world = GUITransitionAnimator::WorldPoint(gameObject().layer(), offScreenPos))
        engine::Tween::MoveTo(gameObject(), *world, hideTransitionDuration, RealTime());
    Invoke("ShowNext", hideTransitionDuration);
    m_showing = false;
}

void GUIAchievementComplete::ClearAndHide() {
    // The queue is emptied first, so the ShowNext that Hide schedules, or one already waiting,
    // switches the banner off.
    m_queuedAchievements.clear();
    Hide();
}
