/*
 * Turns measurements from play into saved challenge progress. Each kind gathers a value in memory
 * and writes one number to the game state under its object's name; IsComplete compares that stored
 * number, not the one in memory, with the requirement. Progress short of the goal is marked viewed
 * and saved, while reaching the goal runs Complete, which fixes the value at the requirement,
 * saves it and retires the object. OnLoad must come before measuring, since the best values start
 * from what was stored. Shown picks a remaining or best figure, and WriteText puts it into
 * localised text.
 */
#include "scoring/Achievement.h"

#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntForms.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "player/Player.h"
#include "player/PlayerSkier.h"
#include "player/PlayerSkierFrozen.h"
#include "world/Terrain.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>


// The links are built on the first call, so code that fills them during static initialisation
// finds them ready whatever the order of the source files.
ChallengeItemLinks& ChallengeItemLinks::Get() {
    static ChallengeItemLinks links;
    return links;
}

std::string FormatLocalised(const std::string& key, const std::vector<std::string>& args) {
    const std::string text = LocaleManager::Text(key);
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& a : args) store.push_back(a);
    // A text asking for an argument that was not given, such as {2} with two arguments, throws and
    // is returned unformatted. Surplus arguments are ignored by fmt.
    try {
        return fmt::vformat(text, store);
    } catch (const fmt::format_error&) {
        return text;
    }
}

// ---------------------------------------------------------------- base

void Achievement::Fields(engine::FieldVisitor& f) {
    f("description", description);
    f("descriptionTextScale", descriptionTextScale);
    f("requiredFlags", requiredFlags);
    f("requiredLevel", requiredLevel);
    f("requiredItem", requiredItem);
    f("otherRequiredItems", otherRequiredItems);
    f("isTest", isTest);
}

// The cached key is rebuilt only when the object's name no longer fits it. Length and prefix are
// enough to test, as the suffix is fixed: the name "Jump" needs 4 + 7 = 11 characters starting
// with "Jump". The returned reference changes its text if the name changes and the key is asked
// for again.
const std::string& Achievement::ViewedKey() const {
    const std::string& name = Name();
    constexpr std::string_view kSuffix = "_viewed";
    if (m_viewedKey.size() != name.size() + kSuffix.size() || !m_viewedKey.starts_with(name)) m_viewedKey = name + std::string(kSuffix);
    return m_viewedKey;
}

bool Achievement::IsNew() const { return !GameState::HasKey(ViewedKey()); }

// Clearing the mark writes 1 only where the key is absent, so a collected star's 2 is not lowered
// by later progress. Setting it deletes the key, and the star with it.
void Achievement::SetIsNew(bool isNew) {
    if (isNew)
        GameState::DeleteKey(ViewedKey());
    else if (IsNew())
        GameState::SetInt(ViewedKey(), 1);
}

bool Achievement::IsDone() const { return GameState::GetInt(ViewedKey()) > 1; }

// Undoing a star steps back from 2 to 1, viewed; a challenge that is still new keeps its absent
// key.
void Achievement::SetIsDone(bool done) {
    if (done)
        GameState::SetInt(ViewedKey(), 2);
    else if (IsDone())
        GameState::SetInt(ViewedKey(), 1);
}

std::string Achievement::LocalisedDescription() const { return LocaleManager::Text(description); }

std::string Achievement::ToString() const {
    std::string text;
    WriteText(text);
    return text;
}

void Achievement::WriteText(std::string& out) const {
    const ShownText shown = Shown();
    if (shown.format.empty()) {
        LocaleManager::TextInto(description, out);
        return;
    }
    // As FormatLocalised does, with the arguments as texts, without building them one by one.
    // Single-threaded, as the game's frame is: the scratch texts keep their storage between calls.
    static std::string descriptionText, format;
    LocaleManager::TextInto(description, descriptionText);
    LocaleManager::TextInto(shown.format, format);
    // The digits live inside this object and n only views them, so it must outlast the formatting.
    // The format sees {0} as the description, {1} as the number in text form and, with
    // pluralEnding, {2} as "s" or nothing for 1.
    const fmt::format_int figure(shown.figure);
    const std::string_view d = descriptionText, n(figure.data(), figure.size()), ending = shown.figure == 1 ? "" : "s";
    out.clear();
    try {
        if (shown.pluralEnding)
            fmt::vformat_to(std::back_inserter(out), format, fmt::make_format_args(d, n, ending));
        else
            fmt::vformat_to(std::back_inserter(out), format, fmt::make_format_args(d, n));
    } catch (const fmt::format_error&) {
        // A failed format may already have written part of the line; assign replaces it with the
        // raw text.
        out.assign(format);
    }
}

// Every condition has to hold. Without a level manager the level counts as 1, and without a
// challenge manager no flags are set. All required bits must be present: needing 5 with 4 set
// fails. An empty item reference asks for nothing.
bool Achievement::HasBasicRequirements() const {
    const LevelManager* levels = LevelManager::Instance();
    if ((levels ? levels->CurrentLevel() : 1) < requiredLevel) return false;
    if (requiredFlags != AchievementFlags::None) {
        const AchievementManager* manager = AchievementManager::Instance();
        const int32_t have = manager ? int32_t(manager->Flags()) : 0;
        if ((have & int32_t(requiredFlags)) != int32_t(requiredFlags)) return false;
    }
    auto current = [](const engine::Ref<engine::Behaviour>& item) {
        return !item.Get() || ChallengeItemLinks::Get().isCurrent(*item.Get());
    };
    if (!current(requiredItem)) return false;
    return std::all_of(otherRequiredItems.begin(), otherRequiredItems.end(), current);
}

// OnComplete has to fix the value before OnSave writes it. The object is deactivated before the
// manager hears of it, and a challenge that is already inactive is saved without telling the
// manager, so a repeated call does not report twice.
void Achievement::Complete() {
    OnComplete();
    SetIsNew(false);
    OnSave();
    if (!gameObject().activeInHierarchy()) return;
    gameObject().SetActive(false);
    if (AchievementManager* manager = m_manager) manager->OnComplete(*this);
}

// Removes the stored progress only: the viewed or star mark stays, and values in memory remain
// until the next Load.
void Achievement::Reset() { GameState::DeleteKey(Name()); }

bool Achievement::CheckMountCategory(const Player* form, const std::string& category) {
    return category.empty() || (form && form->Category() == category);
}

// Attachments are asked of a PlayerSkier alone, so any other form fails a non-empty category.
bool Achievement::CheckAttachmentCategory(const Player* form, const std::string& category) {
    if (category.empty()) return true;
    const auto* skier = dynamic_cast<const PlayerSkier*>(form);
    return skier && skier->HasAttachment(category);
}

Player* Achievement::CurrentPlayer() {
    PlayerForm* form = PlayerForm::Current();
    return form ? form->AsPlayer() : nullptr;
}

bool Achievement::RunUnderWay() {
    const SkiGameManager* game = SkiGameManager::Instance();
    return game && game->Started() && !game->Finished();
}

// ---------------------------------------------------------------- count

void Achievement_Count::Fields(engine::FieldVisitor& f) {
    Achievement::Fields(f);
    f("persistent", persistent);
    f("requiredCount", requiredCount);
}

void Achievement_Count::Validate(engine::FieldErrors& e) const {
    // With 0, a fresh count would already meet the first test in IncrementCount, and Complete
    // would not be reached from there.
    e.Require(requiredCount >= 1, "requiredCount", "must be 1 or more");
}

bool Achievement_Count::IsComplete() const { return GameState::GetInt(Name()) >= requiredCount; }
// Drops any overshoot: 9 of 10 plus 3 makes 12, but 10 is stored.
void Achievement_Count::OnComplete() { m_count = m_bestCount = requiredCount; }
void Achievement_Count::OnSave() { GameState::SetInt(Name(), m_bestCount); }

void Achievement_Count::OnLoad() {
    m_bestCount = GameState::GetInt(Name());
    m_count = persistent ? m_bestCount : 0;
}

// Saves the best count, so a weaker attempt does not lower it: with a stored best of 3 out of 5,
// going from 1 to 2 still writes 3. The manager hears of the increment before a possible
// completion, while the challenge is still active.
void Achievement_Count::IncrementCount(int amount) {
    if (m_count >= requiredCount) return;
    m_count += amount;
    m_bestCount = std::max(m_bestCount, m_count);
    if (AchievementManager* manager = Manager()) manager->OnIncrement(*this);
    if (m_count < requiredCount) {
        SetIsNew(false);
        OnSave();
    } else {
        Complete();
    }
}

Achievement::ShownText Achievement_Count::Shown() const {
    if (IsComplete() || requiredCount < 2) return {};
    // A count that is not persistent shows what is left only during a run and once it has begun;
    // otherwise the best is shown, from 2 up. With 4 of 10 the figure is 6.
    if (persistent || (m_count > 0 && RunUnderWay())) return {"ACHIEVEMENT_COUNT_TO_GO", requiredCount - m_count};
    if (m_bestCount >= 2) return {"ACHIEVEMENT_COUNT_BEST", m_bestCount};
    return {};
}

// ---------------------------------------------------------------- distance

void Achievement_Distance::Fields(engine::FieldVisitor& f) {
    Achievement::Fields(f);
    f("persistentMode", persistentMode);
    f("requiredDistance", requiredDistance);
    f("requiredTravelMode", requiredTravelMode);
    f("requiredMountCategory", requiredMountCategory);
    f("requiredAttachmentCategory", requiredAttachmentCategory);
    f("requiresFrozen", requiresFrozen);
    f("resetOnMount", resetOnMount);
    f("requiredIgnitionLevel", requiredIgnitionLevel);
}

bool Achievement_Distance::IsComplete() const { return GameState::GetFloat(Name()) >= requiredDistance; }
void Achievement_Distance::OnComplete() { m_distance = requiredDistance; }
void Achievement_Distance::OnSave() { GameState::SetFloat(Name(), std::max(m_distance, m_bestDistance)); }

void Achievement_Distance::OnLoad() {
    m_bestDistance = GameState::GetFloat(Name());
    m_lastPositionValid = false;
    // Only AcrossLevels resumes from the stored distance. WithinLevel starts at 0 on each load
    // but, unlike None, survives breaks in the stretch.
    m_distance = persistentMode == PersistentMode::AcrossLevels ? m_bestDistance : 0.f;
}

void Achievement_Distance::OnEnable() {
    if (resetOnMount) Player::OnPlayerMount.Add(this, &Achievement_Distance::OnMount);
}
void Achievement_Distance::OnDisable() { Player::OnPlayerMount.Remove(this, &Achievement_Distance::OnMount); }

Player* Achievement_Distance::CurrentForm() { return CurrentPlayer(); }

// The last position is dropped in every mode, so the ground covered during a break is not counted
// when measuring resumes. Only None also loses its distance, after it has been kept as the best if
// larger.
void Achievement_Distance::ClearDistance() {
    m_lastPositionValid = false;
    if (persistentMode != PersistentMode::None) return;
    m_bestDistance = std::max(m_bestDistance, m_distance);
    m_distance = 0.f;
}

// The cave modes fail without a game terrain; the others do not use it.
bool Achievement_Distance::CheckTravelMode(const Player& form) const {
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    const engine::Vector3 pos = form.transform().position();
    switch (requiredTravelMode) {
        case TravelMode::Any: return true;
        case TravelMode::Ground: return StuntForms::OnGround(&form);
        case TravelMode::Air: return StuntForms::InAir(&form);
        case TravelMode::InsideCave: return terrain && terrain->IsPointInCave(pos);
        case TravelMode::AboveCave: return terrain && terrain->IsPointAboveCave(pos);
    }
    return false;
}

void Achievement_Distance::Measure(const Player* form) {
    // The form is tested for null first because the later checks dereference it. Failing any one
    // condition breaks the stretch.
    const bool go = form && CheckMountCategory(form, requiredMountCategory) &&
                    CheckAttachmentCategory(form, requiredAttachmentCategory) &&
                    (!requiresFrozen || dynamic_cast<const PlayerSkierFrozen*>(form)) && CheckTravelMode(*form) &&
                    form->IgnitionLevel() >= requiredIgnitionLevel;
    if (!go) {
        ClearDistance();
        return;
    }
    const engine::Vector3 pos = form->transform().position();
    // The first valid step only records where the stretch begins; distance is added from the
    // second on. It is the full length of the move, climbs and drops included: 3 across and 4 down
    // adds 5.
    if (!m_lastPositionValid) {
        m_lastPosition = pos;
        m_lastPositionValid = true;
        return;
    }
    m_distance += glm::length(pos - m_lastPosition);
    m_lastPosition = pos;
    if (m_distance >= requiredDistance) {
        // OnComplete sets m_distance alone, and OnSave stores the larger of the two, so the best
        // is brought to the goal here.
        m_bestDistance = requiredDistance;
        Complete();
    } else {
        SetIsNew(false);
        OnSave();
    }
}

Achievement::ShownText Achievement_Distance::Shown() const {
    if (IsComplete() || requiredDistance <= 1.f) return {};
    if (persistentMode != PersistentMode::None || m_distance > 0.f)
        return {"ACHIEVEMENT_DISTANCE_TO_GO", int(std::ceil(requiredDistance - m_distance))};
    if (m_bestDistance > 0.f) return {"ACHIEVEMENT_DISTANCE_BEST", int(std::floor(m_bestDistance))};
    return {};
}

// ---------------------------------------------------------------- time

void Achievement_Time::Fields(engine::FieldVisitor& f) {
    Achievement::Fields(f);
    f("persistent", persistent);
    f("requiredTime", requiredTime);
}

bool Achievement_Time::IsComplete() const { return GameState::GetFloat(Name()) >= requiredTime; }
void Achievement_Time::OnComplete() { m_time = requiredTime; }

// The stored value is the best time, so that a short run after a long one does not lower it; a
// persistent time is its running total, which never falls either.
void Achievement_Time::OnSave() { GameState::SetFloat(Name(), persistent ? m_time : std::max(m_time, m_bestTime)); }

void Achievement_Time::OnLoad() {
    m_bestTime = GameState::GetFloat(Name());
    m_time = persistent ? m_bestTime : 0.f;
}

void Achievement_Time::Increment(float amount) {
    m_time += amount;
    if (m_time >= requiredTime) {
        m_bestTime = requiredTime;
        Complete();
    } else {
        SetIsNew(false);
        OnSave();
    }
}

Achievement::ShownText Achievement_Time::Shown() const {
    if (IsComplete()) return {};
    if (persistent || RunUnderWay()) {
        const int n = int(std::ceil(requiredTime - m_time));
        // Shows no figure until the rounded remainder drops below the goal: with 10 required, 0.5
        // leaves 9.5, rounded to 10, and shows nothing, while 1.2 leaves 9.
        return float(n) >= requiredTime ? ShownText{} : ShownText{"ACHIEVEMENT_TIME_TO_GO", n, true};
    }
    // Read from the store because m_bestTime changes only on loading and on completion, while
    // Increment saves the running time as it grows.
    const float best = GameState::GetFloat(Name());
    if (best > 0.f) return {"ACHIEVEMENT_TIME_BEST", int(std::floor(best)), true};
    return {};
}

// ---------------------------------------------------------------- height

void Achievement_Height::Fields(engine::FieldVisitor& f) {
    Achievement::Fields(f);
    f("requiredHeight", requiredHeight);
    f("requiredMountCategory", requiredMountCategory);
}

bool Achievement_Height::IsComplete() const { return GameState::GetFloat(Name()) >= requiredHeight; }
void Achievement_Height::OnComplete() { m_bestHeight = requiredHeight; }
void Achievement_Height::OnSave() { GameState::SetFloat(Name(), m_bestHeight); }
void Achievement_Height::OnLoad() { m_bestHeight = GameState::GetFloat(Name()); }

void Achievement_Height::FixedUpdate() { Measure(Achievement::CurrentPlayer()); }

void Achievement_Height::Measure(const Player* form) {
    // Cleared first, so that with no suitable form or no terrain below, Shown falls back to the
    // best height.
    m_currentHeight = 0.f;
    if (!form || !CheckMountCategory(form, requiredMountCategory)) return;
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    const engine::Vector3 pos = form->transform().position();
    float surface = 0.f;
    if (!terrain || !terrain->GetHeight(pos.x, surface)) return;
    m_currentHeight = pos.y - surface;
    // Only a new best goes on to be saved, so steps at or below it write nothing. At y 42 over a
    // surface at 30 the height is 12; a best of 15 stays as it is.
    if (m_currentHeight <= m_bestHeight) return;
    m_bestHeight = m_currentHeight;
    if (m_bestHeight >= requiredHeight) {
        Complete();
    } else {
        SetIsNew(false);
        OnSave();
    }
}

Achievement::ShownText Achievement_Height::Shown() const {
    if (IsComplete()) return {};
    // Heights under 1 count as not off the ground for the text. With 20 required, 12.3 leaves 7.7
    // and shows 8; back on the surface the best is shown instead.
    if (m_currentHeight >= 1.f) return {"ACHIEVEMENT_HEIGHT_TO_GO", int(std::ceil(requiredHeight - m_currentHeight))};
    if (m_bestHeight >= 1.f) return {"ACHIEVEMENT_HEIGHT_BEST", int(std::floor(m_bestHeight))};
    return {};
}
