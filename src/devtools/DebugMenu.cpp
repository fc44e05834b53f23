/*
 * Draws developer panels for cheats, saved profiles, resets and feedback. A button calls a method
 * that works directly on the game's managers or the saved state, and managers that do not exist
 * are passed over, so a panel can be drawn with only part of the game present. Methods that change
 * the saved state save it before they return. The panels are drawn anew each frame from the
 * current state, so they keep little of their own: the selected profile and the feedback text.
 */
#include "devtools/DebugMenu.h"

#include "core/SkiGameManager.h"
#include "gui/GUIEmailDeveloperButton.h"
#include "gui/GUITutorials.h"
#include "items/ItemManager.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"
#include "player/Booster.h"
#include "scoring/AchievementManager.h"
#include "scoring/CommentManager.h"
#include "scoring/LevelManager.h"
#include "world/MaterialManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"

#include <imgui.h>
#include <imgui_stdlib.h>

namespace {
const ImVec4 kGreen(0.3f, 1.f, 0.3f, 1.f), kRed(1.f, 0.35f, 0.35f, 1.f), kGrey(0.5f, 0.5f, 0.5f, 1.f), kWhite(1.f, 1.f, 1.f, 1.f);

// A width or height of 0 lets ImGui size the button to its label.
bool Button(const std::string& label, float width, float height = 40.f) { return ImGui::Button(label.c_str(), ImVec2(width, height)); }

// A button drawn in a tint; true when pressed.
bool TintedButton(const std::string& label, const ImVec4& tint, float width, float height = 40.f) {
    ImGui::PushStyleColor(ImGuiCol_Text, tint);
    // The result is held so that the colour can be popped before returning; an unbalanced push
    // would tint everything drawn after it.
    const bool pressed = Button(label, width, height);
    ImGui::PopStyleColor();
    return pressed;
}

void SaveGame() {
    if (GameState::IsInstantiated()) GameState::Save();
}

void RestartQuickTitle() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->Restart(SkiGameManager::RestartMode::QuickTitle);
}
}  // namespace

// ---------------------------------------------------------------- availability

bool DebugMenu::TutorialAboutToShow() {
    // The flag outlives the tutorial it brought: one shown and closed is no longer about to show.
    const GUITutorials* tutorials = GUITutorials::Instance();
    // Counts a tutorial that is on screen and one whose delayed DoShow call is still pending.
    return tutorials && tutorials->AutoShow() && (tutorials->IsShowing() || tutorials->IsInvoking("DoShow"));
}

bool DebugMenu::IsAvailable() const {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && gm->TitleScreenActive() && !TutorialAboutToShow();
}

// Differs from IsAvailable in one case: having no game manager counts as available here and as
// unavailable there.
bool DebugMenu::AvailableWithoutGame() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && !gm->TitleScreenActive()) return false;
    return !TutorialAboutToShow();
}

// ---------------------------------------------------------------- cheats

void DebugMenu_Cheats::CompleteAllChallengesExceptNew() {
    if (ItemManager* items = ItemManager::Instance()) items->MarkCurrentItemsUsed();
    if (AchievementManager* challenges = AchievementManager::Instance()) challenges->DebugCompleteAll();
    SaveGame();
}

void DebugMenu_Cheats::CompleteLevel() {
    if (ItemManager* items = ItemManager::Instance()) items->MarkCurrentItemsUsed();
    if (AchievementManager* challenges = AchievementManager::Instance()) challenges->DebugCompleteLevel();
    SaveGame();
}

void DebugMenu_Cheats::CompleteChallenge(Achievement& challenge) {
    if (ItemManager* items = ItemManager::Instance()) items->MarkCurrentItemsUsed();
    // Set before Complete runs, so that it already holds when the challenge finishes.
    if (AchievementManager* challenges = AchievementManager::Instance()) challenges->SetShowGUI(false);
    challenge.Complete();
    SaveGame();
}

void DebugMenu_Cheats::GiveCoins(int amount) {
    if (!GameState::IsInstantiated()) return;
    GameState::IncrementCoinCount(amount);
    GameState::Save();
}

void DebugMenu_Cheats::GiveBooster(const std::string& boosterName, int amount) {
    if (!GameState::IsInstantiated()) return;
    // The booster's object name is the key of its count in the saved state: holding 3 and giving 5
    // stores 8.
    GameState::SetInt(boosterName, GameState::GetInt(boosterName) + amount);
    GameState::Save();
}

void DebugMenu_Cheats::Draw() {
    // Challenges and levels need a running game; the coins and boosters further down do not ask
    // for a game manager.
    if (SkiGameManager::Instance()) {
        if (Button("Complete All Challenges Except New", 250.f)) CompleteAllChallengesExceptNew();
        const LevelManager* levels = LevelManager::Instance();
        // Without a level manager the label shows level 0.
        if (Button("Complete Level " + std::to_string(levels ? levels->CurrentLevel() : 0), 250.f)) CompleteLevel();
        if (AchievementManager* challenges = AchievementManager::Instance()) {
            // A copy: completing one changes the active list.
            const auto active = challenges->ActiveAchievements();
            for (const auto& ref : active) {
                Achievement* challenge = ref.Get();
                if (!challenge || challenge->IsComplete()) continue;
                // The address serves as the ImGui id, since two challenges with the same text
                // would otherwise share one and their buttons would clash.
                ImGui::PushID(challenge);
                if (Button("Complete Challenge: " + challenge->ToString(), 400.f)) CompleteChallenge(*challenge);
                ImGui::PopID();
            }
        }
    }
    if (Button("Give Small Coin Pack", 150.f)) GiveCoins(kSmallCoinPack);
    ImGui::SameLine();
    if (Button("Give Large Coin Pack", 150.f)) GiveCoins(kLargeCoinPack);
    ImGui::SameLine();
    if (Button("Give Mega Coin Pack", 150.f)) GiveCoins(kMegaCoinPack);
    if (const ItemManager* items = ItemManager::Instance()) {
        bool first = true;
        for (const auto& ref : items->boosters) {
            const Booster* booster = ref.Get();
            if (!booster) continue;
            // The first booster starts a row of its own; joined to the line before, it would land
            // beside the coin packs. Empty references do not count as the first.
            if (!first) ImGui::SameLine();
            first = false;
            const std::string& name = booster->gameObject().name();
            // The 5 is plain text while the amount given is kBoosterGift, so the two must be
            // changed together.
            if (Button("Give 5 " + name, 0.f)) GiveBooster(name, kBoosterGift);
        }
    }
}

// ---------------------------------------------------------------- profiles

bool DebugMenu_Profiles::IsAvailable() const {
    if (!GameState::IsInstantiated()) return false;
    const SkiGameManager* gm = SkiGameManager::Instance();
    // Away from the title screen the panel cannot be opened, but one that is already active stays
    // available.
    if (gm && !gm->TitleScreenActive() && !Active) return false;
    return !TutorialAboutToShow();
}

void DebugMenu_Profiles::CreateTestFile() {
    engine::Debug::Log("Creating file: testfile.txt");
    // Repeated presses write to the same path, and a failure is reported only in the log.
    const std::string path = platform::File::Combine(platform::Folders::PersistentDataPath(), "testfile.txt");
    if (!platform::File::WriteAllText(path, "test test")) engine::Debug::LogError("Failed to write " + path);
}

std::string DebugMenu_Profiles::ProfileLabel(const Profile& profile, const std::string& category) {
    // Only the first ten characters of the id are shown, and a shorter id is taken whole. A live
    // primary profile "0123456789abcdef" with 250 coins reads "0123456789... [live primary", then
    // its date and "]: 250".
    return profile.UDID().substr(0, 10) + "... [" + (profile.IsLive() ? "live" : "cached") + " " + category + " " +
           profile.Date().ToShortString() + "]: " + std::to_string(profile.Coins());
}

std::vector<DebugMenu_Profiles::Entry> DebugMenu_Profiles::Entries() {
    std::vector<Entry> entries;
    const auto& own = GameState::PersistentProfile();
    if (!own) return entries;
    // The temporary profile counts as merged only when it is a different one from the player's
    // own.
    const bool merged = GameState::TempProfile() && GameState::TempProfile() != own;
    // An empty selection stands for the merged row. Without that row it would match nothing in the
    // list, so the player's own profile is selected instead.
    if (!merged && m_selectedUDID.empty()) m_selectedUDID = own->UDID();
    entries.push_back({own->UDID(), ProfileLabel(*own, "primary")});
    for (const auto& [udid, profile] : GameState::OtherProfiles()) entries.push_back({udid, ProfileLabel(*profile, "other")});
    // The empty id is what ties this row to an empty selection, here and in SelectedText.
    if (merged) entries.push_back({"", "Merged: " + std::to_string(GameState::CoinCount())});
    for (const auto& [udid, profile] : GameState::InvalidProfiles()) entries.push_back({udid, ProfileLabel(*profile, "invalid"), true});
    return entries;
}

std::string DebugMenu_Profiles::SelectedText() const {
    if (m_selectedUDID.empty()) return GameState::TempProfile() ? GameState::TempProfile()->ToString() : std::string();
    // An id found in neither table falls through to the player's own profile, which is also how
    // the primary row gets its text.
    for (const auto* table : {&GameState::OtherProfiles(), &GameState::InvalidProfiles()})
        if (auto found = table->find(m_selectedUDID); found != table->end()) return found->second->ToString();
    return GameState::PersistentProfile() ? GameState::PersistentProfile()->ToString() : std::string();
}

void DebugMenu_Profiles::Draw() {
    const auto& own = GameState::PersistentProfile();
    // Green marks a profile with changes still to be saved; without a profile the button stays
    // white.
    if (TintedButton("Save", own && own->IsModified() ? kGreen : kWhite, 120.f)) GameState::Save();
    ImGui::SameLine();
    if (TintedButton("Synchronise", GameState::IsLoadRequested() ? kGreen : kWhite, 120.f)) GameState::Synchronise();
    // The cloud is off in this edition: a backup request has nowhere to go.
    if (Button("Request Backup", 120.f, 0.f)) engine::Debug::Log("Request Backup: the cloud is off");
    ImGui::SameLine();
    if (Button("Create Test File", 120.f, 0.f)) CreateTestFile();
    // Entries also settles the default selection, so it has to run before SelectedText below.
    for (const Entry& entry : Entries()) {
        if (entry.invalid) ImGui::PushStyleColor(ImGuiCol_Text, kRed);
        // Rows are told apart by profile id, because two labels can read the same.
        ImGui::PushID(entry.udid.c_str());
        if (ImGui::Selectable(entry.label.c_str(), m_selectedUDID == entry.udid, 0, ImVec2(0.f, 30.f))) m_selectedUDID = entry.udid;
        ImGui::PopID();
        // Tied to the same flag as the push, which keeps the colour stack balanced.
        if (entry.invalid) ImGui::PopStyleColor();
    }
    ImGui::BeginChild("profile", ImVec2(0.f, 120.f), true);
    // Drawn unformatted, so a percent sign in the profile's text is not taken as a format code.
    ImGui::TextUnformatted(SelectedText().c_str());
    // ImGui wants this call whatever BeginChild returned.
    ImGui::EndChild();
}

// ---------------------------------------------------------------- reset

void DebugMenu_Reset::ResetShop() {
    if (ItemManager* items = ItemManager::Instance())
        for (const auto& set : items->itemSets)
            if (ItemSet* s = set.Get()) s->DebugReset();
    if (AchievementManager* challenges = AchievementManager::Instance()) {
        // Cleared first, so that the refresh starts from an empty active list.
        challenges->ClearActiveAchievements();
        challenges->DebugRefresh();
    }
    SaveGame();
}

void DebugMenu_Reset::DumpReferencedTextures() {
    if (const MaterialManager* materials = MaterialManager::Instance()) materials->DumpReferencedTextures();
}

void DebugMenu_Reset::ResetFirstInstallDate() {
    if (!GameState::IsInstantiated()) return;
    GameState::PersistentProfile()->SetFirstInstallDate(platform::DateTime::MinValue);
    // The order matters: the two can be one and the same profile, and then the date set second
    // stands.
    GameState::TempProfile()->SetFirstInstallDate(Profile::OldInstallDate);
    // Raised by hand before the save, so that the profile counts as changed.
    GameState::PersistentProfile()->m_modifications++;
    GameState::Save();
}

void DebugMenu_Reset::ResetUpdateVersion() {
    if (!GameState::IsInstantiated()) return;
    GameState::DeleteKey("last_update_version");
    SaveGame();
    // Restarts after the save, so the title comes up with the key already gone.
    RestartQuickTitle();
}

void DebugMenu_Reset::ResetRatedVersion() {
    if (!GameState::IsInstantiated()) return;
    GameState::DeleteKey("last_rated_version");
    // The date goes together with the version, so nothing is left of an earlier rating request.
    GameState::DeleteKey("next_rating_request_date");
    SaveGame();
    RestartQuickTitle();
}

void DebugMenu_Reset::ResetStats() {
    if (!GameState::IsInstantiated()) return;
    GameState::ResetAllStats();
    GameState::PersistentProfile()->m_modifications++;
    GameState::Save();
}

void DebugMenu_Reset::ResetComments() {
    if (CommentManager* comments = CommentManager::Instance()) comments->ResetComments();
    // Saves the device preferences; the game state is not touched here.
    platform::PlayerPrefs::Save();
}

void DebugMenu_Reset::ResetPlayerPrefs() {
    // This takes the stored sound switches too. A running sound manager keeps its values until the
    // next Awake, where missing keys read as on.
    platform::PlayerPrefs::DeleteAll();
    platform::PlayerPrefs::Save();
}

// The stored data is wiped first and the managers are reset or reloaded afterwards, so that they
// read the emptied store and do not carry old values into the save. The saves come last and cover
// both the game state and the preferences.
void DebugMenu_Reset::ResetEverything() {
    if (GameState::IsInstantiated()) GameState::DeleteAll();
    platform::PlayerPrefs::DeleteAll();
    if (ItemManager* items = ItemManager::Instance()) items->DebugReset();
    if (AchievementManager* challenges = AchievementManager::Instance()) {
        challenges->ClearActiveAchievements();
        challenges->DebugRefresh();
    }
    if (CommentManager* comments = CommentManager::Instance()) comments->LoadComments();
    if (LevelManager* levels = LevelManager::Instance()) levels->Load();
    if (GameState::IsInstantiated()) GameState::PersistentProfile()->m_modifications++;
    SaveGame();
    platform::PlayerPrefs::Save();
}

void DebugMenu_Reset::Update() {
    // Reacts to the press itself, so holding the key does not repeat the dump.
    if (engine::Input::GetKeyDown(engine::KeyCode::T)) DumpReferencedTextures();
}

void DebugMenu_Reset::Draw() {
    if (Button("Reset Shop", 250.f)) ResetShop();
    if (Button("Dump Referenced Textures [T]", 250.f)) DumpReferencedTextures();
    if (Button("Reset First Install Date", 250.f)) ResetFirstInstallDate();
    if (Button("Reset Update Version", 250.f)) ResetUpdateVersion();
    // This edition has no update news, so there is no earlier news version to go back to.
    if (Button("Reset Rated Version", 250.f)) ResetRatedVersion();
    // The empty items set the broader resets apart from the narrow ones above and from each other.
    ImGui::Dummy(ImVec2(0.f, 10.f));
    if (Button("Reset Stats", 250.f)) ResetStats();
    ImGui::Dummy(ImVec2(0.f, 10.f));
    if (Button("Reset Comments", 250.f)) ResetComments();
    ImGui::Dummy(ImVec2(0.f, 10.f));
    if (Button("Reset Player Prefs", 250.f)) ResetPlayerPrefs();
    ImGui::Dummy(ImVec2(0.f, 10.f));
    if (TintedButton("Reset Everything", kRed, 250.f)) ResetEverything();
}

// ---------------------------------------------------------------- feedback

void DebugMenu_TestFlightFeedback::Type(std::string text) {
    m_feedbackStr = std::move(text);
    // New writing takes the thank-you note away; clearing the field does not.
    if (!m_feedbackStr.empty()) m_feedbackSubmitted = false;
}

// The text is cleared only once the mail has been opened. If that fails it stays in the field and
// can be submitted again.
bool DebugMenu_TestFlightFeedback::Submit() {
    if (m_feedbackStr.empty()) return false;
    const std::string link = GUIEmailDeveloperButton::MailLink(GUIEmailDeveloperButton::kSupportAddress,
                                                               GUIEmailDeveloperButton::Subject(false), m_feedbackStr);
    if (!platform::UrlOpener::OpenMail(link)) return false;
    m_feedbackSubmitted = true;
    m_feedbackStr.clear();
    return true;
}

void DebugMenu_TestFlightFeedback::Draw() {
    ImGui::TextUnformatted("Enter feedback below (tap to start writing):");
    // ImGui edits a copy, and Type receives it only in a frame where the text changed.
    std::string text = m_feedbackStr;
    if (ImGui::InputTextMultiline("##feedback", &text, ImVec2(300.f, 200.f))) Type(text);
    // Grey only signals that there is nothing to send: the button can still be pressed, and Submit
    // then returns false.
    if (TintedButton("Submit", m_feedbackStr.empty() ? kGrey : kGreen, 120.f, 0.f)) Submit();
    // Submit leaves the flag set and the text empty, so the note stays until writing starts again.
    if (m_feedbackSubmitted && m_feedbackStr.empty())
        ImGui::TextColored(kGreen, "Your feedback is in a mail to the developers, ready to send. Thank you!");
}
