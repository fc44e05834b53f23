/*
 * Picks the challenges the player is working on, keeps live copies of them, and passes their
 * progress on to the screens and the rank level. The entries in the lists are templates: filling
 * the active set instantiates a copy under the manager, loads it, and leaves it switched off while
 * its requirements fail. A copy reports back through OnIncrement and OnComplete, and a completed
 * copy keeps its slot until RemoveCompletedAchievement or RefreshAfterSynchronise takes it out.
 * The level depends on the completed count, so the refresh paths recount first, then load the
 * level, then fill the set.
 */
#include "scoring/AchievementManager.h"

#include "core/SkiGameManager.h"
#include "player/Player.h"
#include "scoring/LevelManager.h"
#include "world/SpawnManager.h"
#include "world/SpawnParams.h"
#include "world/Terrain.h"
#include "world/TerrainCurveParams.h"

#include "engine/Log.h"
#include "engine/Methods.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/ParticleEmitter.h"

#include <algorithm>


// A local static is built on first use, so the links can be filled whatever order the program's
// other statics are built in.
AchievementManager::Screens& AchievementManager::ScreenLinks() {
    static Screens screens;
    return screens;
}

void AchievementManager::Fields(engine::FieldVisitor& f) {
    f("achievements", achievements);
    f("maxActiveAchievements", maxActiveAchievements);
    f("maxActiveItemAchievements", maxActiveItemAchievements);
    f("maxDemoAchievements", maxDemoAchievements);
    f("incrementEffectPrefab", incrementEffectPrefab);
    f("incrementEffectDuration", incrementEffectDuration);
    f("guiAchievementsPrefab", guiAchievementsPrefab);
    f("guiAchievementListPrefab", guiAchievementListPrefab);
    f("guiAchievementCompletePrefab", guiAchievementCompletePrefab);
    f("isDemo", isDemo);
}

void AchievementManager::Methods(engine::MethodTable& m) {
    // OnIncrement schedules and cancels this method by its string name, so the name here and the
    // ones there must stay the same.
    m("DisableIncrementEffect", &AchievementManager::DisableIncrementEffect);
}

void AchievementManager::Validate(engine::FieldErrors& e) const {
    e.Require(maxActiveAchievements >= 1, "maxActiveAchievements", "must be 1 or more");
    e.Require(maxActiveItemAchievements >= 0, "maxActiveItemAchievements", "must be 0 or more");
}

void AchievementManager::Awake() {
    s_instance = this;
    for (auto* prefab : {guiAchievementsPrefab.Get(), guiAchievementListPrefab.Get(), guiAchievementCompletePrefab.Get()})
        if (prefab) engine::Instantiate(*prefab, &transform());
    if (engine::GameObject* prefab = incrementEffectPrefab.Get()) {
        m_incrementEffect = engine::Instantiate(*prefab, &transform());
        // The effect is created once and later only switched between emitting and idle; it starts
        // idle so that nothing shows before the first increment.
        if (auto* emitter = m_incrementEffect->GetComponent<engine::ParticleEmitter>()) emitter->emit = false;
    }
}

void AchievementManager::OnDestroy() {
    // Only the registered manager clears the pointer; one destroyed after another has taken over
    // in Awake must not unregister its successor.
    if (s_instance.Get() == this) s_instance.Reset();
}

void AchievementManager::Update() {
    if (m_populatePending) {
        // Cleared before the fill, so one request is served once and a request made during the
        // fill would hold for the next frame.
        m_populatePending = false;
        PopulateActiveAchievements();
    }
    // A copy made while its requirements read false only because a run was under way (a second
    // chance or the credits, refilled after a run) would never listen; before the next run starts
    // it listens again once its requirements hold.
    const SkiGameManager* game = SkiGameManager::Instance();
    if (!game || game->Started()) return;
    for (const auto& a : m_activeAchievements)
        if (Achievement* copy = a.Get(); copy && !copy->enabled() && !copy->IsComplete() && copy->HasBasicRequirements())
            copy->SetEnabled(true);
}

std::vector<ChallengeItemLinks::ItemSetView> AchievementManager::ItemSets() {
    return ChallengeItemLinks::Get().itemSets();
}

// A null item, an item without a list and entries of another type add nothing, so callers can loop
// over the result without checks.
std::vector<engine::Ref<Achievement>> AchievementManager::ItemAchievements(engine::Behaviour* item) {
    std::vector<engine::Ref<Achievement>> out;
    if (!item) return out;
    if (const auto* list = ChallengeItemLinks::Get().achievements(*item))
        for (const auto& entry : *list)
            if (auto* a = dynamic_cast<Achievement*>(entry.Get())) out.emplace_back(a);
    return out;
}

int AchievementManager::CompletedActiveAchievementCount() const {
    return int(std::count_if(m_activeAchievements.begin(), m_activeAchievements.end(),
                             [](const engine::Ref<Achievement>& a) { return a.Get() && a->IsComplete(); }));
}

bool AchievementManager::ShowGUI() const { return ScreenLinks().challengeScreenShowing(); }

void AchievementManager::SetShowGUI(bool show) { ScreenLinks().showChallengeScreen(show); }

void AchievementManager::SetShowAchievementList(bool show) {
    m_showAchievementList = show;
    const Screens& screens = ScreenLinks();
    if (!show) {
        screens.hideList();
        return;
    }
    const SkiGameManager* game = SkiGameManager::Instance();
    // Without a game manager the list takes the run's place, as it does in any state but Paused.
    screens.showList(game && game->state() == SkiGameManager::State::Paused);
}

// Compares names, not pointers, because an active copy is a different object from its template.
// Two templates that share a name therefore cannot be added side by side.
bool AchievementManager::IsAchievementActive(const Achievement& achievement) const {
    return std::any_of(m_activeAchievements.begin(), m_activeAchievements.end(),
                       [&](const engine::Ref<Achievement>& a) { return a.Get() && a->Name() == achievement.Name(); });
}

void AchievementManager::OnIncrement(Achievement&) {
    const Player* form = Achievement::CurrentPlayer();
    engine::GameObject* effect = m_incrementEffect.Get();
    if (!form || !effect) return;
    if (auto* emitter = effect->GetComponent<engine::ParticleEmitter>()) {
        emitter->ClearParticles();
        emitter->emit = true;
    }
    effect->transform().SetPosition(form->transform().position());
    // Restarts the timer: with a duration of 0.75, increments at 0 s and 0.5 s stop the effect at
    // 1.25 s, where the first call alone would have cut it off at 0.75 s.
    CancelInvoke("DisableIncrementEffect");
    Invoke("DisableIncrementEffect", incrementEffectDuration);
}

void AchievementManager::DisableIncrementEffect() {
    if (engine::GameObject* effect = m_incrementEffect.Get())
        if (auto* emitter = effect->GetComponent<engine::ParticleEmitter>()) emitter->emit = false;
}

void AchievementManager::OnComplete(Achievement& achievement) {
    engine::Debug::Log("Challenge complete: " + achievement.Name());
    const SkiGameManager* game = SkiGameManager::Instance();
    if (game && game->TitleScreenActive()) return;
    const Screens& screens = ScreenLinks();
    screens.hideList();
    screens.showBanner(achievement);
}

void AchievementManager::UpdateAchievementFlags() {
    // Built up from nothing each time, so the flags of an item that is no longer equipped drop
    // out. The sources are joined bit by bit: values 1 and 4 give 5.
    m_flags = AchievementFlags::None;
    if (!SkiGameManager::Instance()) return;
    int32_t flags = 0;
    if (const SpawnManager* spawns = SpawnManager::ForegroundInstance())
        for (const auto& params : spawns->spawnParamsList)
            if (params.Get()) flags |= int32_t(params->achievementFlags);
    if (const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game))
        for (const auto& params : terrain->curveParamsList)
            if (params.Get()) flags |= int32_t(params->achievementFlags);
    for (const auto& set : ItemSets())
        if (set.current) flags |= int32_t(ChallengeItemLinks::Get().flags(*set.current));
    m_flags = AchievementFlags(flags);
}

// Adds copies from one list until count candidates have been passed or the active set holds
// maxCount. A candidate that is already active uses up count too: with count 1 and the list's
// first open challenge active, the second one is not added. Open challenges whose requirements
// fail are skipped, or added as waiting copies when ignoreRequirements is set.
void AchievementManager::CreateActiveAchievements(const std::vector<engine::Ref<Achievement>>& list, int count,
                                                  int maxCount, bool ignoreRequirements) {
    if (list.empty() || int(m_activeAchievements.size()) >= maxCount) return;
    for (const auto& entry : list) {
        Achievement* source = entry.Get();
        if (!source || source->IsComplete()) continue;
        const bool requirements = source->HasBasicRequirements();
        if (!ignoreRequirements && !requirements) continue;
        if (!IsAchievementActive(*source)) {
            engine::GameObject* go = engine::Instantiate(source->gameObject(), &transform());
            go->SetName(source->Name());
            if (!go->activeSelf()) go->SetActive(true);
            Achievement* copy = go->GetComponent<Achievement>();
            copy->SetManager(this);
            copy->OnLoad();
            // A waiting copy is switched off only after it has loaded; it holds its slot without
            // listening until Update switches it on between runs.
            if (!requirements) copy->SetEnabled(false);
            m_activeAchievements.emplace_back(copy);
            if (int(m_activeAchievements.size()) >= maxCount) return;
        }
        if (--count < 1) return;
    }
}

void AchievementManager::PopulateActiveAchievements() {
    FillActiveAchievements();
    std::string names;
    for (const auto& a : m_activeAchievements)
        if (a.Get()) names += (names.empty() ? "" : ", ") + a->Name() + (a->enabled() ? "" : " (waiting)");
    engine::Debug::Log("Active challenges: " + (names.empty() ? std::string("none") : names));
}

// Fills in falling order of preference: ready challenges of equipped items, ready general ones,
// then waiting ones from the general list, the equipped items and lastly the other items. With
// limits of 3 and 1 and two equipped items that each have a ready challenge, the items give two
// copies and the general list gives the third.
void AchievementManager::FillActiveAchievements() {
    UpdateAchievementFlags();
    const int maxCount = maxActiveAchievements;
    const auto sets = ItemSets();
    for (const auto& set : sets)
        if (set.current) CreateActiveAchievements(ItemAchievements(set.current), maxActiveItemAchievements, maxCount, false);
    CreateActiveAchievements(achievements, maxActiveAchievements, maxCount, false);
    CreateActiveAchievements(achievements, maxActiveAchievements, maxCount, true);
    if (int(m_activeAchievements.size()) >= maxCount) return;
    for (const auto& set : sets)
        if (set.current) CreateActiveAchievements(ItemAchievements(set.current), maxActiveAchievements, maxCount, true);
    for (const auto& set : sets)
        for (engine::Behaviour* item : set.items)
            if (item != set.current) CreateActiveAchievements(ItemAchievements(item), maxActiveAchievements, maxCount, true);
}

// Drops open copies and dead references but keeps completed ones, which still take up places in
// the next fill.
void AchievementManager::ClearActiveAchievements() {
    std::vector<engine::Ref<Achievement>> kept;
    for (const auto& a : m_activeAchievements) {
        if (!a.Get()) continue;
        if (a->IsComplete())
            kept.push_back(a);
        else
            engine::Destroy(&a->gameObject());
    }
    m_activeAchievements = std::move(kept);
}

void AchievementManager::ReloadActiveAchievements() {
    for (const auto& a : m_activeAchievements) {
        Achievement* copy = a.Get();
        if (!copy) continue;
        copy->OnLoad();
    }
}

// The completed count rises here, when the slot is released, and not at the moment of completion.
// The entry leaves the list before its object is destroyed, so the list keeps no reference to it.
void AchievementManager::RemoveCompletedAchievement(Achievement& achievement) {
    achievement.SetIsDone(true);
    auto it = std::find_if(m_activeAchievements.begin(), m_activeAchievements.end(),
                           [&](const engine::Ref<Achievement>& a) { return a.Get() == &achievement; });
    if (it != m_activeAchievements.end()) m_activeAchievements.erase(it);
    engine::Destroy(&achievement.gameObject());
    ++m_completedAchievementCount;
}

// Counts over the templates of all items, equipped or not, and the general list; the active copies
// are not looked at.
void AchievementManager::CountCompletedAchievements() {
    int count = 0;
    for (const auto& set : ItemSets())
        for (engine::Behaviour* item : set.items)
            for (const auto& a : ItemAchievements(item)) count += a->IsComplete();
    for (const auto& a : achievements)
        if (a.Get()) count += a->IsComplete();
    m_completedAchievementCount = count;
}

void AchievementManager::RefreshAfterSynchronise() {
    if (!SkiGameManager::Instance()) return;
    int waiting = 0;
    std::vector<engine::Ref<Achievement>> kept;
    for (const auto& a : m_activeAchievements) {
        if (!a.Get()) continue;
        if (a->IsDone()) {
            engine::Destroy(&a->gameObject());
            continue;
        }
        waiting += a->IsComplete();
        kept.push_back(a);
    }
    m_activeAchievements = std::move(kept);
    CountCompletedAchievements();
    // Completed copies still in the set will be counted when RemoveCompletedAchievement takes them
    // out, so they come off the recount: 10 complete templates with 2 such copies give 8, and the
    // two removals bring it back to 10.
    m_completedAchievementCount -= waiting;
    if (LevelManager* levels = LevelManager::Instance()) levels->Load();
    PopulateActiveAchievements();
}

void AchievementManager::DebugCompleteAchievements(const std::vector<engine::Ref<Achievement>>& list) {
    for (const auto& entry : list) {
        Achievement* a = entry.Get();
        if (!a || a->IsComplete() || a->isTest) continue;
        a->Complete();
        a->SetIsDone(true);
        ++m_completedAchievementCount;
    }
}

void AchievementManager::DebugCompleteAll() {
    ClearActiveAchievements();
    m_completedAchievementCount = 0;
    for (const auto& set : ItemSets())
        for (engine::Behaviour* item : set.items) DebugCompleteAchievements(ItemAchievements(item));
    DebugCompleteAchievements(achievements);
    DebugRefresh();
}

void AchievementManager::DebugCompleteLevel() {
    const LevelManager* levels = LevelManager::Instance();
    const LevelManager::LevelDescriptor* level = levels ? levels->CurrentLevelDescriptor() : nullptr;
    int needed = level ? level->pointsToComplete - levels->CurrentLevelPoints() : 0;
    PopulateActiveAchievements();
    // Each removal stands for one point and frees a slot, so the set is refilled every round: 5
    // points to complete with 2 reached takes three rounds. Dead references use up a pass without
    // lowering needed, and the pass limit ends the loop in any case.
    for (int pass = 0; needed >= 1 && !m_activeAchievements.empty() && pass < 999; ++pass) {
        Achievement* first = m_activeAchievements.front().Get();
        if (!first) {
            m_activeAchievements.erase(m_activeAchievements.begin());
            continue;
        }
        if (!first->IsComplete()) first->Complete();
        RemoveCompletedAchievement(*first);
        PopulateActiveAchievements();
        --needed;
    }
    DebugRefresh();
}

void AchievementManager::DebugRefresh() {
    // The recount comes before the level loads and the set is filled, and the game is reset last,
    // once all of these agree.
    CountCompletedAchievements();
    if (ShowGUI()) SetShowGUI(false);
    if (LevelManager* levels = LevelManager::Instance()) levels->Load();
    PopulateActiveAchievements();
    if (SkiGameManager* game = SkiGameManager::Instance()) game->Reset();
}
