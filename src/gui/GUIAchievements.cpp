/*
 * Runs the challenges screen and the promotion panel it can open, each as a timed state machine
 * driven from its Update. Opening the screen fills the panel, then completed challenges are taken
 * one at a time: the row's star flies to an unlit star, the challenge is removed and a level point
 * is added. When no more can be taken, the level is reloaded; a changed level opens the promotion
 * panel, and the screen waits until that object is gone. Free places are then refilled, new rows
 * slide in one by one, and the screen comes to rest in Idle, from where it can be hidden.
 */
#include "gui/GUIAchievements.h"
#include "gui/GUINumberText.h"

#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"

#include "core/LocaleManager.h"
#include "core/RunPanels.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "core/TransformUtils.h"
#include "persistence/GameState.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

#include <fmt/format.h>

#include <cmath>


namespace {

// One set of options for the tweens in this file, so punches and the star's flight run on the same
// clock.
engine::TweenOptions RealTime() { return engine::TweenOptions{}.RealTime(); }

// Without a game manager the answer is no, so the screen then takes its default place rather than
// the title one.
bool OnTitle(const SkiGameManager* game) {
    return game && game->TitleScreenActive();
}

// Silent when there is no sound manager or the clip is unset, so callers pass their clip fields
// unchecked.
void PlayClip(const engine::AudioClipRef& clip) {
    if (SoundManager* sound = SoundManager::Instance(); sound && clip.Get()) sound->PlaySound(clip.Get());
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* o = go.Get()) o->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- the screen

void GUIAchievements::Fields(engine::FieldVisitor& f) {
    // The visitor receives each field under a fixed string name. Running state such as m_state,
    // m_stars and m_autoShow is not handed over.
    f("defaultScreenPos", defaultScreenPos);
    f("titleScreenPos", titleScreenPos);
    f("badgeNode", badgeNode);
    f("levelNameText", levelNameText);
    f("nextRank", nextRank);
    f("starPrefab", starPrefab);
    f("starStartNode", starStartNode);
    f("starSeparation", starSeparation);
    f("comboLimitNode", comboLimitNode);
    f("startingSkierStartNode", startingSkierStartNode);
    f("startingSkierSeparation", startingSkierSeparation);
    f("comboLimitText", comboLimitText);
    f("checkAchievementsDelay", checkAchievementsDelay);
    f("achievementCompletionShowDuration", achievementCompletionShowDuration);
    f("achievementCompleteSound", achievementCompleteSound);
    f("starBlingDuration", starBlingDuration);
    f("levelProgressionShowDuration", levelProgressionShowDuration);
    f("guiLevelUpPrefab", guiLevelUpPrefab);
    f("guiUpsellWindowPrefab", guiUpsellWindowPrefab);
    f("transitionAnimator", transitionAnimator);
    f("gameManager", gameManager);
}

// Only raises the flag. It stays up through the whole showing, where it picks the default place
// and asks for the continue prompt, and Hide lowers it again.
void GUIAchievements::UpdateAutoShow() {
    const AchievementManager* manager = AchievementManager::Instance();
    if (manager && manager->CompletedActiveAchievementCount() > 0) m_autoShow = true;
}

// The list gets this screen's panel before it is shown, because its rows belong on that panel
// while this screen has them.
void GUIAchievements::ShowList(GUIAchievementList::ShowPosition position) {
    if (GUIAchievementList* list = GUIAchievementList::Instance()) {
        list->SetScreen(transitionAnimator.Get());
        list->Show(position, true);
    }
}

// Chooses what fills the screen. A demo with no active challenges left gets the upsell window,
// made on first need and shown again after that, and the list is put away. In the other cases a
// leftover window is destroyed and the list is shown. Runs on opening and again once the last new
// row is in.
void GUIAchievements::ShowAchievementListOrUpsellWindow() {
    const AchievementManager* manager = AchievementManager::Instance();
    if (manager && manager->IsDemo() && manager->ActiveAchievements().empty()) {
        if (GUIAchievementList* list = GUIAchievementList::Instance()) list->Hide(true);
        if (GUIUpsellWindow* window = m_guiUpsellWindow.Get()) {
            if (auto* panel = window->transitionAnimator.Get()) panel->Show();
        } else if (const GUIUpsellWindow* prefab = guiUpsellWindowPrefab.Get()) {
            if (engine::GameObject* copy = engine::Instantiate(prefab->gameObject()))
                m_guiUpsellWindow = copy->GetComponent<GUIUpsellWindow>();
        }
        return;
    }
    if (GUIUpsellWindow* window = m_guiUpsellWindow.Get()) engine::Destroy(&window->gameObject());
    m_guiUpsellWindow.Reset();
    GUITransitionAnimator* panel = transitionAnimator.Get();
    // The title place is used only on the title screen with nothing to collect and no automatic
    // showing. With two completed challenges on the title, the screen opens at the default place
    // and SetState moves it to the title place on reaching Idle. m_completingAchievements keeps
    // its value from Open until then, even though the challenges have been removed by that time.
    const bool atDefault = !OnTitle(gameManager.Get()) || m_completingAchievements || m_autoShow;
    if (panel) panel->SetOnScreenPosition(atDefault ? defaultScreenPos : titleScreenPos);
    ShowList(atDefault ? GUIAchievementList::ShowPosition::MiddleCenter
                       : GUIAchievementList::ShowPosition::TitleMiddleCenter);
}

// A screen that is already up, or in the middle of handing out stars, is left alone. An inactive
// object may be opened whatever state it was left in.
void GUIAchievements::Show() {
    if (gameObject().activeInHierarchy() && m_state != State::Hidden) return;
    Open(State::Showing);
}

// Opens without the check in Show, and in a state that has no checkAchievementsDelay: collecting
// starts with the next Update.
void GUIAchievements::UpdateShow() { Open(State::ShowingQui); }

void GUIAchievements::Open(State state) {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    const AchievementManager* manager = AchievementManager::Instance();
    // Must be known before the list is shown, since the choice of place depends on it.
    m_completingAchievements = manager && manager->CompletedActiveAchievementCount() > 0;
    ShowAchievementListOrUpsellWindow();
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Show();
    UpdateLevelName();
    UpdateStars();
    UpdateScoreMultiplier();
    UpdateStartingSkiers();
    SetState(state);
}

// Works only in Idle, or in Showing before collecting has begun. In the other states the call is
// dropped, not kept for later, so a star, a promotion or a new row is never cut off halfway. A
// caller that needs the screen gone has to ask again.
void GUIAchievements::Hide() {
    if (m_state != State::Idle && m_state != State::Showing) return;
    GameState::Save();
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->Hide();
    SetState(State::Hidden);
    if (GUIAchievementList* list = GUIAchievementList::Instance()) list->Hide(true);
    if (GUIUpsellWindow* window = m_guiUpsellWindow.Get())
        if (auto* panel = window->transitionAnimator.Get()) panel->Hide();
    m_autoShow = false;
}

void GUIAchievements::UpdateLevelName() {
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
    // With no current level the old name and badge stay as they are.
    if (!level) return;
    if (GUIDropShadowText* text = levelNameText.Get()) text->SetText(LocaleManager::Text(level->name));
    if (engine::GameObject* old = m_badge.Get()) engine::Destroy(old);
    m_badge.Reset();
    if (engine::GameObject* badge = TransformUtils::Instantiate(level->largeBadge.Get(), transform())) {
        if (const engine::GameObject* node = badgeNode.Get()) badge->transform().SetLocalPosition(node->transform().localPosition());
        m_badge = badge;
    }
}

// Rebuilds the row from nothing: one star for each point the level needs, the first ones lit. With
// 3 points needed and 2 earned, stars 0 and 1 are lit and star 2 is not. Without a level or a star
// prefab the row stays empty, and then HasUnlitStar is false and nothing can be collected.
void GUIAchievements::UpdateStars() {
    for (const auto& star : m_stars)
        if (star.Get()) engine::Destroy(&star->gameObject());
    m_stars.clear();
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
    GUIStar* prefab = starPrefab.Get();
    if (level && prefab) {
        const engine::Vector3 start = starStartNode.Get() ? starStartNode->transform().localPosition() : engine::Vector3(0.f);
        for (int i = 0; i < level->pointsToComplete; ++i) {
            engine::GameObject* go =
                engine::Instantiate(prefab->gameObject(), transform().position(), transform().rotation(), &transform());
            // Stars run along x from the start node: with a separation of 1.5, star 2 stands 3 to
            // the right of star 0.
            go->transform().SetLocalPosition(engine::Vector3(start.x + float(i) * starSeparation, start.y, start.z));
            go->transform().SetLocalScale(engine::Vector3(1.f));
            go->SetActive(true);
            auto* star = go->GetComponent<GUIStar>();
            star->SetActive(i < levels->CurrentLevelPoints());
            m_stars.emplace_back(star);
        }
    }
    SetShown(nextRank, !m_stars.empty());
}

void GUIAchievements::UpdateScoreMultiplier() {
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::ScoreMultiplier* multiplier = levels ? levels->CurrentScoreMultiplier() : nullptr;
    if (!multiplier) return;
    // A negative last limit means none has been written yet, so the first fill is quiet. Going
    // from 10 to 15 punches the text; writing 10 again does not.
    const bool replaced = m_lastComboLimit >= 0 && m_lastComboLimit != multiplier->maxCombo;
    if (GUIDropShadowText* text = comboLimitText.Get()) {
        text->SetText(FormatLocalised("GUI_COMBO_LIMIT", {std::to_string(multiplier->maxCombo)}));
        if (replaced) engine::Tween::PunchScale(text->gameObject(), engine::Vector3(1.1f), 0.5f, RealTime());
    }
    m_lastComboLimit = multiplier->maxCombo;
    const engine::GameObject* prefab = multiplier->guiScoreMultiplier.Get();
    // The same prefab keeps the display that is already standing. The text above is still written
    // each time, since a limit can change without a new prefab.
    if (prefab == m_lastComboLimitPrefab) return;
    // Read before the old display is destroyed; only a replacement is punched, not the first
    // display.
    const bool hadOne = m_comboLimit.Get() != nullptr;
    if (engine::GameObject* old = m_comboLimit.Get()) engine::Destroy(old);
    m_comboLimit.Reset();
    m_lastComboLimitPrefab = prefab;
    engine::GameObject* display = TransformUtils::Instantiate(const_cast<engine::GameObject*>(prefab), transform());
    if (!display) return;
    if (const engine::GameObject* node = comboLimitNode.Get()) display->transform().SetLocalPosition(node->transform().localPosition());
    m_comboLimit = display;
    if (hadOne) engine::Tween::PunchScale(*display, engine::Vector3(1.1f), 0.5f, RealTime());
}

// Refreshes everything that depends on the level, for use after a promotion: the name, the number
// of stars and which are lit, the combo limit and the skier tiles.
void GUIAchievements::UpdateLevelInfo() {
    UpdateLevelName();
    UpdateStars();
    UpdateScoreMultiplier();
    UpdateStartingSkiers();
    if (StuntManager* stunts = StuntManager::Instance()) stunts->Reset();
}

// The tiles are made in the screen's first frame, when the catalog is there.
void GUIAchievements::BuildStartingSkierTiles() {
    if (m_tilesBuilt) return;
    // Set before the tiles are made, so there is just one attempt; an empty result is not tried
    // again.
    m_tilesBuilt = true;
    const engine::Vector3 start = startingSkierStartNode ? startingSkierStartNode->transform().localPosition() : engine::Vector3(0.f);
    m_guiStartingSkiers = ChallengeItemLinks::Get().makeStartingSkierTiles(transform(), start, startingSkierSeparation);
}

void GUIAchievements::UpdateStartingSkiers() {
    BuildStartingSkierTiles();
    const LevelManager* levels = LevelManager::Instance();
    // Without a level manager the tiles are shown as for level 1.
    const int level = levels ? levels->CurrentLevel() : 1;
    for (const auto& ref : m_guiStartingSkiers)
        if (engine::Behaviour* tile = ref.Get()) ChallengeItemLinks::Get().showStartingSkierTile(*tile, level);
}

// Says whether a completed challenge still has a star to go to. False for an empty row as well as
// for a full one.
bool GUIAchievements::HasUnlitStar() const {
    for (const auto& star : m_stars)
        if (star.Get() && !star->Active()) return true;
    return false;
}

// Entering a state restarts its timer, but setting the current state again does nothing, timer
// included. Only Idle has work of its own: settling at the title place, and offering the prompt
// that closes the screen.
void GUIAchievements::SetState(State state) {
    if (state == m_state) return;
    m_state = state;
    m_stateTimer = 0.f;
    if (state != State::Idle) return;
    if (OnTitle(gameManager.Get())) {
        if (m_completingAchievements && !m_autoShow) {
            if (GUITransitionAnimator* panel = transitionAnimator.Get()) panel->MoveTo(titleScreenPos);
            ShowList(GUIAchievementList::ShowPosition::TitleMiddleCenter);
        }
        // On the title the player closes the screen by other means, so the prompt is offered there
        // only when the screen came up by itself.
        if (!m_autoShow) return;
    }
    const SkiGameManager* game = gameManager.Get();
    // The state is already Idle here, which is what lets Hide go through when the prompt calls it.
    if (auto* prompt = game ? dynamic_cast<ContinuePrompt*>(game->continueButton.Get()) : nullptr)
        prompt->ShowWithCallback([this] { Hide(); });
}

// Starts the flight of one completed row's star to the first unlit star in the row. Nothing is
// removed or counted yet: Update does that when the state's time is up. Callers check HasUnlitStar
// first, so there is a target to fly to.
void GUIAchievements::CompleteAchievement(GUIAchievementEntry& entry) {
    GUIStar* target = nullptr;
    for (const auto& star : m_stars)
        if (star.Get() && !star->Active()) {
            target = star.Get();
            break;
        }
    m_completingEntry = &entry;
    m_completedStar = target;
    PlayClip(achievementCompleteSound);
    if (engine::GameObject* sprite = entry.starSprite.Get(); sprite && target)
        engine::Tween::MoveTo(*sprite, target->transform().position(), achievementCompletionShowDuration, RealTime());
    SetState(State::ShowingAchievementCompletion);
}

// The junction after opening and after each progress pause. A completed challenge with an unlit
// star waiting is always taken first; new challenges are drawn only when none is left and `refill`
// is set, which is the case after a pause but not on opening.
void GUIAchievements::CollectOrContinue(bool refill) {
    GUIAchievementList* list = GUIAchievementList::Instance();
    GUIAchievementEntry* next = list && HasUnlitStar() ? list->GetNextCompletedAchievement() : nullptr;
    if (next) {
        CompleteAchievement(*next);
        return;
    }
    if (refill)
        if (AchievementManager* manager = AchievementManager::Instance()) manager->PopulateActiveAchievements();
    CheckNewAchievements();
}

// Brings in the new rows one after another: while the list reports a new one, the state waits for
// its move and then asks again. When there are none left, the screen settles in Idle.
void GUIAchievements::CheckNewAchievements() {
    GUIAchievementList* list = GUIAchievementList::Instance();
    if (list && list->CheckNewAchievements()) {
        // Set by hand rather than through SetState, which would ignore a repeated
        // AddingAchievement and leave the timer running. The second new row would then get no time
        // to move in.
        m_state = State::AddingAchievement;
        m_stateTimer = 0.f;
        return;
    }
    ShowAchievementListOrUpsellWindow();
    SetState(State::Idle);
}

// A promotion shows as a change of CurrentLevel across Load, so the old level has to be read
// first. Without one the screen goes straight to the progress pause.
void GUIAchievements::CheckLevelUp() {
    LevelManager* levels = LevelManager::Instance();
    const int before = levels ? levels->CurrentLevel() : 1;
    if (levels) levels->Load();
    if (!levels || levels->CurrentLevel() == before) {
        SetState(State::ShowingLevelProgression);
        return;
    }
    if (GUILevelUp* prefab = guiLevelUpPrefab.Get())
        if (engine::GameObject* go = engine::Instantiate(prefab->gameObject(), transform().parent())) {
            go->SetActive(true);
            m_guiLevelUp = go->GetComponent<GUILevelUp>();
            if (GUITransitionAnimator* panel = m_guiLevelUp->transitionAnimator.Get()) panel->Show();
        }
    if (OnTitle(gameManager.Get())) ChallengeItemLinks::Get().refreshTitleSigns();
    if (GUITransitionAnimator* panel = transitionAnimator.Get()) {
        // Raised before Hide because this object has to go on updating: its Update is what notices
        // that the promotion panel has gone. The flag is lowered again at that point.
        panel->disallowDeactivate = true;
        panel->Hide();
    }
    if (GUIAchievementList* list = GUIAchievementList::Instance()) list->Hide(false);
    SetState(State::ShowingLevelUp);
}

void GUIAchievements::Update() {
    m_stateTimer += engine::Time::deltaTime();
    GUIAchievementList* list = GUIAchievementList::Instance();
    AchievementManager* manager = AchievementManager::Instance();
    switch (m_state) {
        case State::Showing:
            // The delay lets the screen come in before the first star flies.
            if (m_stateTimer >= checkAchievementsDelay) CollectOrContinue(false);
            break;
        case State::ShowingQui:
            CollectOrContinue(false);
            break;
        case State::ShowingAchievementCompletion:
            if (m_stateTimer < achievementCompletionShowDuration) break;
            if (GUIAchievementEntry* entry = m_completingEntry.Get()) {
                // The challenge is reached through its row, so it is removed from the manager
                // before the row goes. With both gone, the list's next completed entry is a
                // different one.
                if (Achievement* achievement = entry->GetAchievement(); achievement && manager)
                    manager->RemoveCompletedAchievement(*achievement);
                if (list) list->RemoveAchievementEntry(*entry);
            }
            m_completingEntry.Reset();
            if (GUIStar* star = m_completedStar.Get()) {
                star->SetActive(true);
                star->ShowActivateEffect();
            }
            SetState(State::ShowingNewStar);
            break;
        case State::ShowingNewStar: {
            if (m_stateTimer < starBlingDuration) break;
            LevelManager* levels = LevelManager::Instance();
            const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
            // The point is counted before the test below. With 3 needed, going from 1 to 2 lets
            // another completed challenge follow at once, while going from 2 to 3 leads to
            // CheckLevelUp. Completed challenges left over are taken after the progress pause,
            // against the new level's stars.
            if (levels) levels->SetCurrentLevelPoints(levels->CurrentLevelPoints() + 1);
            GUIAchievementEntry* next = list ? list->GetNextCompletedAchievement() : nullptr;
            if (level && levels->CurrentLevelPoints() < level->pointsToComplete && next && HasUnlitStar())
                CompleteAchievement(*next);
            else
                CheckLevelUp();
            break;
        }
        case State::ShowingLevelUp:
            // The reference empties when the promotion panel is destroyed. It is also empty when
            // no panel could be made, and then the screen carries on at once.
            if (m_guiLevelUp.Get()) break;
            UpdateLevelInfo();
            if (GUITransitionAnimator* panel = transitionAnimator.Get()) {
                panel->disallowDeactivate = false;
                panel->SetOnScreenPosition(defaultScreenPos);
                panel->Show();
            }
            ShowList(GUIAchievementList::ShowPosition::MiddleCenter);
            SetState(State::ShowingLevelProgression);
            break;
        case State::ShowingLevelProgression:
            if (m_stateTimer > levelProgressionShowDuration) CollectOrContinue(true);
            break;
        case State::AddingAchievement:
            // Matches the time a row takes to slide in; without a list there is nothing to wait
            // for.
            if (m_stateTimer >= (list ? list->entryMoveDuration : 0.f)) CheckNewAchievements();
            break;
        case State::Hidden:
        case State::Idle:
            break;
    }
}

// ---------------------------------------------------------------- reward window

void GUIRewardWindow::Fields(engine::FieldVisitor& f) {
    f("content", content);
    f("offsetPerReward", offsetPerReward);
    f("rewardNode", rewardNode);
    f("descriptionText", descriptionText);
    f("coinCountNode", coinCountNode);
    f("coinCountText", coinCountText);
    f("transitionAnimator", transitionAnimator);
}

// Both offsets are added to where the window stands, so call this once on a fresh copy. The index
// spreads the windows out: reward 0 stays in place, reward 2 moves by twice offsetPerReward. The
// coin counter stays hidden until GUILevelUp starts counting.
void GUIRewardWindow::Setup(engine::GameObject* reward, const std::string& description, float descriptionOffset,
                            int rewardIndex) {
    if (engine::GameObject* c = content.Get())
        c->transform().SetLocalPosition(c->transform().localPosition() + offsetPerReward * float(rewardIndex));
    if (engine::GameObject* node = rewardNode.Get()) TransformUtils::Instantiate(reward, node->transform());
    if (GUIDropShadowText* text = descriptionText.Get()) {
        text->SetText(description);
        text->transform().SetLocalPosition(text->transform().localPosition() + engine::Vector3(descriptionOffset, 0.f, 0.f));
    }
    SetShown(coinCountNode, false);
}

// ---------------------------------------------------------------- promotion

void GUILevelUp::Fields(engine::FieldVisitor& f) {
    f("titleText", titleText);
    f("levelNameText", levelNameText);
    f("badgeNode", badgeNode);
    f("badgeSound", badgeSound);
    f("rewardWindowPrefab", rewardWindowPrefab);
    f("transitionAnimator", transitionAnimator);
}

float GUILevelUp::Duration() const {
    float total = 2.f + 5.f;
    for (const QueuedReward& r : m_rewards) total += 1.5f + (r.coins > 0 ? 1.f : 0.f);
    return total;
}

// Collects what the reached level brings, in the order it is presented: the linked items, then the
// first combo limit for exactly this level, then the first coin bonus for it. The order also sets
// each window's index and so its place. Only the bonus entry carries coins.
void GUILevelUp::QueueRewards(int level) {
    m_rewards.clear();
    for (auto& r : ChallengeItemLinks::Get().levelRewards(level))
        m_rewards.push_back({r.reward, std::move(r.description), 0, 0.f, {}});
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    for (const auto& m : levels->scoreMultipliers)
        if (m.requiredLevel == level) {
            m_rewards.push_back({m.guiReward.Get(), FormatLocalised("GUI_LEVELUP_COMBO_LIMIT", {std::to_string(m.maxCombo)}),
                                 0, 2.5f, {}});
            break;
        }
    for (const auto& c : levels->coinBonuses)
        if (c.requiredLevel == level) {
            m_rewards.push_back(
                {c.guiReward.Get(), FormatLocalised("GUI_LEVELUP_BONUS_COINS", {std::to_string(c.coins)}), c.coins, 0.f, {}});
            break;
        }
}

void GUILevelUp::Start() {
    engine::Tween::PunchRotation(gameObject(), engine::Vector3(0.f, 0.f, 30.f), 1.5f, RealTime());
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
    if (GUIDropShadowText* text = levelNameText.Get()) text->SetText(level ? LocaleManager::Text(level->name) : "");
    if (GUIDropShadowText* text = titleText.Get()) text->SetText(LocaleManager::Text("GUI_PROMOTION"));
    if (engine::GameObject* node = badgeNode.Get(); node && level) TransformUtils::Instantiate(level->largeBadge.Get(), node->transform());
    // CheckLevelUp reloads the level before making this panel, so this is the new level and not
    // the one just finished.
    QueueRewards(levels ? levels->CurrentLevel() : 1);
    if (GUIDropShadowText* text = titleText.Get()) text->gameObject().SetActive(true);
    // Name and badge stay hidden until step 1 reveals them, 1.5 s in, as the opening wobble ends.
    if (GUIDropShadowText* text = levelNameText.Get()) text->gameObject().SetActive(false);
    if (engine::GameObject* node = badgeNode.Get()) node->SetActive(false);
    m_time = 0.f;
    m_step = 1;
    m_stepAt = 1.5f;
}

// Plays the promotion by step number, each due at m_stepAt: 1 reveals the badge and name, 2 plays
// the level's sound, 3 opens a reward window, 4 presents the reward, 5 ends. Steps 3 and 4 repeat
// for each reward. At most one step runs per frame, so after a long frame the late ones follow on
// the next frames.
void GUILevelUp::Update() {
    if (m_finished) return;
    const float dt = engine::Time::deltaTime();
    m_time += dt;
    auto nextReward = [this] {
        // Moves on to the next reward after 1 s, or to the end after 5 s when that was the last.
        // Counted from now, because a coin count may have taken up time since the step was due.
        ++m_reward;
        m_step = m_reward < m_rewards.size() ? 3 : 5;
        m_stepAt = m_time + (m_step == 3 ? 1.f : 5.f);
    };
    // Zero or more means coins are being counted, which holds back the steps; -1 means no count is
    // running. The count takes 1 s: from 120 with 50 coins it shows 145 halfway and 170 at the
    // end.
    if (m_coinTime >= 0.f) {
        QueuedReward& r = m_rewards[m_reward];
        GUIRewardWindow* window = r.guiRewardWindow.Get();
        m_coinTime = std::min(1.f, m_coinTime + dt);
        if (GUIDropShadowText* text = window ? window->coinCountText.Get() : nullptr)
            text->SetText(GroupedWholeNumber(int(std::ceil(float(m_coinStart) + float(r.coins) * m_coinTime))));
        if (m_coinTime < 1.f) return;
        if (engine::GameObject* counter = window ? window->coinCountNode.Get() : nullptr)
            engine::Tween::PunchScale(*counter, engine::Vector3(0.2f, 0.2f, 0.f), 0.5f, RealTime());
        // The coins are paid only now, once, when the count is full. It must come before
        // nextReward, which moves on to another entry.
        GameState::IncrementCoinCount(r.coins);
        m_coinTime = -1.f;
        nextReward();
        return;
    }
    if (m_time < m_stepAt) return;
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
    switch (m_step) {
        case 1:
            if (engine::GameObject* node = badgeNode.Get()) {
                node->SetActive(true);
                engine::Tween::PunchScale(*node, engine::Vector3(0.2f), 0.5f, RealTime());
            }
            if (GUIDropShadowText* text = levelNameText.Get()) {
                text->gameObject().SetActive(true);
                engine::Tween::PunchScale(text->gameObject(), engine::Vector3(0.2f), 0.5f, RealTime());
            }
            PlayClip(badgeSound);
            m_step = 2;
            m_stepAt += 0.5f;
            break;
        case 2:
            if (level) PlayClip(level->levelUpSound);
            m_reward = 0;
            // With no rewards the panel goes straight to its final 5 s, so steps 3 and 4 can rely
            // on m_reward being a valid index.
            m_step = m_rewards.empty() ? 5 : 3;
            m_stepAt += m_rewards.empty() ? 5.f : 1.f;
            break;
        case 3: {
            QueuedReward& r = m_rewards[m_reward];
            if (GUIRewardWindow* prefab = rewardWindowPrefab.Get()) {
                // The window stands beside this panel, not under it, so it would outlive it;
                // Finish has to close each one.
                engine::GameObject* go = engine::Instantiate(prefab->gameObject(), transform().parent());
                go->SetActive(true);
                r.guiRewardWindow = go->GetComponent<GUIRewardWindow>();
                if (GUITransitionAnimator* panel = r.guiRewardWindow->transitionAnimator.Get()) panel->Show();
                r.guiRewardWindow->Setup(r.reward, r.description, r.descriptionOffset, int(m_reward));
            }
            m_step = 4;
            m_stepAt += 0.5f;
            break;
        }
        case 4: {
            QueuedReward& r = m_rewards[m_reward];
            // The sound is read from the reward prefab itself; a reward without a GUIReward
            // component is presented silently.
            if (const GUIReward* reward = r.reward ? r.reward->GetComponent<GUIReward>() : nullptr) PlayClip(reward->sound);
            if (GUIRewardWindow* window = r.guiRewardWindow.Get()) {
                if (engine::GameObject* node = window->rewardNode.Get())
                    engine::Tween::PunchScale(*node, engine::Vector3(0.2f, 0.2f, 0.f), 0.5f, RealTime());
                if (GUIDropShadowText* text = window->descriptionText.Get())
                    engine::Tween::PunchScale(text->gameObject(), engine::Vector3(0.2f, 0.2f, 0.f), 0.5f, RealTime());
            }
            if (r.coins > 0) {
                // Taken before the bonus is paid, so the count starts from the old total.
                // nextReward is left to the end of the count.
                m_coinStart = GameState::CoinCount();
                m_coinTime = 0.f;
                if (GUIRewardWindow* window = r.guiRewardWindow.Get()) SetShown(window->coinCountNode, true);
            } else {
                nextReward();
            }
            break;
        }
        case 5:
            Finish();
            break;
    }
}

void GUILevelUp::Finish() {
    // Stops Update at once, since the panel may stay around for a while as it slides out.
    m_finished = true;
    for (QueuedReward& r : m_rewards)
        if (GUIRewardWindow* window = r.guiRewardWindow.Get()) {
            if (GUITransitionAnimator* panel = window->transitionAnimator.Get())
                panel->Hide();
            else
                engine::Destroy(&window->gameObject());
        }
    // The challenges screen waits until this panel is gone.
    GUITransitionAnimator* panel = transitionAnimator.Get();
    // Hiding is enough only if the panel destroys its object afterwards and is showing now.
    // Otherwise the object is destroyed directly: if it were merely hidden, the screen would stay
    // in ShowingLevelUp for good.
    if (panel && panel->destroyOnDeactivate && panel->IsShowing())
        panel->Hide();
    else
        engine::Destroy(&gameObject());
}
