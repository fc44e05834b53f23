/*
 * Turns typed-in values and ticked boxes into a profile record, either as a gift file for another
 * device or as a change to a stored profile. The page keeps its selections as plain name lists and
 * number texts, and nothing touches the game until SaveToProfile applies them all. That step wipes
 * the live game, makes the given profile the current one and then replays the selections through
 * the game's own setters, so they land in that profile. GenerateProfile therefore checks the
 * inputs first, applies them to a blank profile, writes it out and clears the form. Drawing reads
 * and edits the same members each frame, so buttons, setters and drawing share one state.
 */
#include "devtools/DebugMenu_Gift.h"

#include "items/ItemManager.h"
#include "items/Slope.h"
#include "persistence/BinaryStream.h"
#include "persistence/GameState.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"

#include "engine/Log.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
const ImVec4 kGreen(0.3f, 1.f, 0.3f, 1.f);

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
// The name has to match exactly, case included. With no lists the answer is false.
bool InAny(const DebugMenu_Gift::ItemLists& lists, const std::string& name) {
    return std::any_of(lists.begin(), lists.end(), [&](const auto* list) { return Contains(*list, name); });
}
// Safe to repeat: a name is added only when absent, and switching it off removes every copy of it.
void Toggle(std::vector<std::string>& list, const std::string& name, bool on) {
    if (on && !Contains(list, name)) list.push_back(name);
    if (!on) std::erase(list, name);
}

// A whole decimal number, with blanks around it allowed.
std::optional<int32_t> ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so a leading plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "250" gives 250, while "250x", "2.5" and an empty text give
    // nothing. A number too large for 32 bits, such as 3000000000, sets the error and is refused
    // as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Walks the sets in the manager's order and leaves out references that do not resolve. With no
// item manager the list is empty, so callers need no check of their own. An item that two sets
// refer to appears twice.
std::vector<Item*> AllItems() {
    std::vector<Item*> items;
    if (const ItemManager* manager = ItemManager::Instance())
        for (const auto& set : manager->itemSets)
            if (const ItemSet* s = set.Get())
                for (const auto& item : s->items)
                    if (Item* i = item.Get()) items.push_back(i);
    return items;
}

std::vector<Achievement*> ItemChallenges(const Item& item) {
    std::vector<Achievement*> challenges;
    // The cast drops empty references and those that point to some other type, so callers get only
    // usable pointers.
    for (const auto& ref : item.achievements)
        if (auto* challenge = dynamic_cast<Achievement*>(ref.Get())) challenges.push_back(challenge);
    return challenges;
}

// The challenges held by the achievement manager itself, as opposed to those attached to items.
// The order is the manager's own, and SaveToProfile relies on it when it fills up a rank from the
// front.
std::vector<Achievement*> GeneralChallenges() {
    std::vector<Achievement*> challenges;
    if (const AchievementManager* manager = AchievementManager::Instance())
        for (const auto& ref : manager->achievements)
            if (Achievement* challenge = ref.Get()) challenges.push_back(challenge);
    return challenges;
}

void MarkDone(Achievement& challenge) {
    challenge.SetIsDone(true);
    challenge.Complete();
}

std::string IntText(int64_t value) { return std::to_string(value); }
}  // namespace

// The lists hold item names as Item::Name() gives them; a name that no item bears selects nothing
// and raises no error. A name may stand in two lists, as Slope_02 does, because selection walks
// the items and only asks whether some list has the name.
DebugMenu_Gift::DebugMenu_Gift()
    : m_outputDir(platform::File::Combine(platform::Folders::PersistentDataPath(), "gifts")),
      m_updateItems1_1{"Costume_Yeti", "Costume_Hero", "Costume_Ninja", "Gizmo_CoinMagnet", "Gizmo_SecondChanceJetpack",
                       "Powerup_CabinBoosts", "Powerup_Rockets", "Slope_01", "Slope_02"},
      m_updateItems1_2{"Costume_Bunny", "Costume_Sauna", "Powerup_Backflippers", "Powerup_SuperEagle", "Snowmobile_BlueStreak",
                       "Snowmobile_Monster", "Snowmobile_Fireball", "Snowmobile_Gold", "Snowmobile_Ninja", "Scarf_Sweden",
                       "Scarf_GreenAndGold", "Scarf_BlueStreak", "Scarf_GreenMonster", "Scarf_Fireball", "Scarf_Ninja",
                       "Scarf_Gold", "Slope_02", "Slope_03"},
      m_updateItems1_3{"Costume_Dracula", "Costume_Bug", "Upgrade_SnowmobileWings", "Upgrade_WolfBooster", "Scarf_Dracula",
                       "Snowmobile_Coffin", "Slope_04"},
      m_updateItems1_4{"Costume_Santa", "Costume_Elf", "Costume_Gold", "Upgrade_DeepSleeper", "Scarf_Santa",
                       "Scarf_Christmas", "Snowmobile_Sleigh", "Snowmobile_Christmas", "Slope_05"} {}

void DebugMenu_Gift::Setup(std::string uuid, std::string reportId) {
    m_uuid = std::move(uuid);
    m_reportId = std::move(reportId);
}

void DebugMenu_Gift::SetRemap(std::string source, std::string target) {
    m_remapSourceUUID = std::move(source);
    m_remapTargetUUID = std::move(target);
}

// The result is cumulative: 2 gives the lists of 1.1 and 1.2, 0 or less gives none, and 4 or more
// gives all four. It holds pointers to this page's members, so it must not outlive the page.
DebugMenu_Gift::ItemLists DebugMenu_Gift::VersionLists(int upToMinor) {
    const std::vector<std::string>* all[] = {&m_updateItems1_1, &m_updateItems1_2, &m_updateItems1_3, &m_updateItems1_4};
    return ItemLists(all, all + std::clamp(upToMinor, 0, 4));
}

// Replaces the selection rather than adding to it. The general challenges are taken whatever the
// lists say, so an empty argument still selects those. A name may come in twice; SaveToProfile
// only asks whether it is present, so the repeat changes just the count in the title.
void DebugMenu_Gift::CompleteAchievements(const ItemLists& itemLists) {
    m_completedAchievements.clear();
    for (Achievement* challenge : GeneralChallenges()) m_completedAchievements.push_back(challenge->Name());
    for (Item* item : AllItems())
        if (InAny(itemLists, item->Name()))
            for (Achievement* challenge : ItemChallenges(*item)) m_completedAchievements.push_back(challenge->Name());
}

// Also a fresh selection, but one without repeats, even when an item sits in more than one set.
void DebugMenu_Gift::UnlockItems(const ItemLists& itemLists) {
    m_unlockedItems.clear();
    for (Item* item : AllItems())
        if (!Contains(m_unlockedItems, item->Name()) && InAny(itemLists, item->Name())) m_unlockedItems.push_back(item->Name());
}

// Returns the first reason found. It parses the numbers with the same ParseInt as SaveToProfile,
// so once this passes, the zero fallbacks there are not reached.
std::optional<std::string> DebugMenu_Gift::InputError() const {
    const auto coins = ParseInt(m_coins), rank = ParseInt(m_rank);
    if (!coins || *coins < 0) return "the coins must be a whole number from 0";
    if (!rank || *rank < 0) return "the rank must be a whole number from 0";
    // The character is taken as unsigned because isalnum is undefined for negative values, which
    // bytes outside ASCII can be where char is signed.
    if (m_uuid.empty() || m_uuid.size() > 64 ||
        !std::all_of(m_uuid.begin(), m_uuid.end(), [](unsigned char c) { return std::isalnum(c); }))
        return "the device identifier must be letters and digits";
    // The file name: nothing that could lead out of the output folder.
    if (m_reportId.empty() || m_reportId.size() > 64 ||
        !std::all_of(m_reportId.begin(), m_reportId.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }))
        return "the report id must be letters, digits, '-' and '_'";
    return std::nullopt;
}

// Both GenerateProfile and UpdateProfile come through here. The caller must hold the profile and
// have checked the numbers, since a text that does not parse counts as 0 from here on. The profile
// is filled in memory only; writing it is left to the caller.
void DebugMenu_Gift::SaveToProfile(const std::shared_ptr<Profile>& profile) {
    // The running game is wiped, so that only the gift's own values are in the record.
    GameState::DeleteAll();
    platform::PlayerPrefs::DeleteAll();
    // The page can be open with no game running, so each manager is checked before use. Without
    // them the coins, scores and delete commands are still recorded.
    if (ItemManager* items = ItemManager::Instance()) items->DebugReset();
    AchievementManager* challenges = AchievementManager::Instance();
    if (challenges) {
        challenges->ClearActiveAchievements();
        challenges->DebugRefresh();
    }
    LevelManager* levels = LevelManager::Instance();
    if (levels) levels->Load();

    // Has to come after the wipe and before the marks below: the GameState calls name no profile,
    // so the current one decides where the values go.
    GameState::SetPersistentProfile(profile);
    profile->SetCoins(ParseInt(m_coins).value_or(0));

    // Counts the points that the chosen rank takes. Rank 3 adds up pointsToComplete of the first
    // two levels, ranks 0 and 1 need nothing, and a rank beyond the table stops at its last level.
    int needed = 0;
    if (const int rank = ParseInt(m_rank).value_or(0); rank >= 2 && levels) {
        const auto& descriptors = levels->levelDescriptors;
        for (size_t i = 0; i < descriptors.size() && i < size_t(rank - 1); ++i) needed += descriptors[i].pointsToComplete;
    }
    std::vector<Achievement*> every = GeneralChallenges();
    for (Item* item : AllItems())
        for (Achievement* challenge : ItemChallenges(*item)) every.push_back(challenge);
    // A selected challenge is worth one point towards the rank, whether general or tied to an
    // item. The remainder may drop below zero when more are selected than the rank needs.
    for (Achievement* challenge : every)
        if (Contains(m_completedAchievements, challenge->Name())) {
            MarkDone(*challenge);
            --needed;
        }
    const std::vector<Achievement*> general = GeneralChallenges();
    for (size_t i = 0; needed >= 1 && i < general.size(); ++i, --needed) MarkDone(*general[i]);

    for (Item* item : AllItems())
        if (Contains(m_unlockedItems, item->Name())) {
            item->SetUnlocked(true);
            item->SetIsNew(false);
            item->SetHasBeenUsed(true);
        }
    // Rows with a score of 0 or less count as unfilled and are skipped, which is how the blank
    // rows made by DrawLeaderboards stay out of the record. The score goes over as a float, which
    // holds whole numbers exactly up to 16777216.
    for (const Leaderboard& board : m_leaderboards)
        for (const LeaderboardEntry& entry : board.entries)
            if (entry.score > 0)
                GameState::AddHighScore(board.name, entry.name.empty() ? m_playerName : entry.name, float(entry.score), entry.rank);
    // Each command becomes a flag named after its text: "abc" sets cmd_delete_abc to 1.
    for (const std::string& file : m_deleteCommands) GameState::SetInt("cmd_delete_" + file, 1);
    // Comes last so that the count takes in the challenges marked above.
    if (challenges) challenges->CountCompletedAchievements();
}

bool DebugMenu_Gift::GenerateProfile() {
    // Must stay ahead of SaveToProfile: a refused input then costs nothing, as the wipe has not
    // begun.
    if (const auto error = InputError()) {
        engine::Debug::LogError("Gift not generated: " + *error);
        return false;
    }
    // A blank profile under the target device's identifier, so the record starts with nothing of
    // this device's own.
    auto profile = std::make_shared<Profile>(m_uuid);
    SaveToProfile(profile);
    ByteWriter stream;
    profile->WriteToStreamAndEncrypt(stream);
    const std::string path = platform::File::Combine(m_outputDir, m_reportId);
    if (!platform::File::DirectoryExists(m_outputDir)) platform::File::CreateDirectory(m_outputDir);
    // On failure the form is kept, so the same gift can be tried again once the folder is put
    // right.
    if (!platform::File::WriteAllBytes(path, stream.Buffer())) {
        engine::Debug::LogError("Gift not written to " + path + ": " + platform::File::LastError());
        return false;
    }
    engine::Debug::Log("Gift written: " + path);
    // Copied before Clear, which empties the report id. Draw shows this copy as the success
    // message.
    m_lastReportIdGifted = m_reportId;
    Clear();
    return true;
}

// Needs no report id, as the result goes through the profile's own Save and not to a gift file.
// Only the two numbers are checked here.
void DebugMenu_Gift::UpdateProfile() {
    if (const auto coins = ParseInt(m_coins), rank = ParseInt(m_rank); !coins || *coins < 0 || !rank || *rank < 0) {
        engine::Debug::LogError("Profile not updated: the coins and the rank must be whole numbers from 0");
        return;
    }
    // An empty identifier means the current profile. Either way the profile is fetched before
    // SaveToProfile wipes the game, and the shared pointer keeps it alive through the wipe.
    std::shared_ptr<Profile> profile = m_uuid.empty() ? GameState::PersistentProfile() : Profile::Load(m_uuid, true);
    if (!profile) {
        engine::Debug::LogError("No profile found");
        return;
    }
    SaveToProfile(profile);
    profile->Save();
}

// Gives a stored profile another identifier and saves it. It returns without a message when the
// source does not load or the target is empty. The running game is not wiped.
void DebugMenu_Gift::RemapProfile() {
    auto profile = Profile::Load(m_remapSourceUUID, true);
    if (!profile || m_remapTargetUUID.empty()) return;
    profile->SetUDID(m_remapTargetUUID);
    profile->m_modifications++;
    profile->Save();
}

// Starts the next gift afresh, including the question before the wipe. The output folder, the last
// report id, the remap fields and the extras switch are kept.
void DebugMenu_Gift::Clear() {
    m_uuid.clear();
    m_reportId.clear();
    m_rank = "0";
    m_coins = "0";
    m_playerName = "noname";
    m_showAchievements = m_showItems = m_showLeaderboards = m_showCommands = false;
    m_completedAchievements.clear();
    m_unlockedItems.clear();
    m_leaderboards.clear();
    m_deleteCommands.clear();
    m_confirmWipe = false;
}

// ---------------------------------------------------------------- drawing

void DebugMenu_Gift::DrawChallenges() {
    const std::string title = "Challenges (" + std::to_string(m_completedAchievements.size()) + " selected)";
    ImGui::Checkbox(title.c_str(), &m_showAchievements);
    if (!m_showAchievements) return;
    if (ImGui::Button("None", ImVec2(60.f, 0.f))) m_completedAchievements.clear();
    for (int minor = 1; minor <= 4; ++minor) {
        ImGui::SameLine();
        // ImGui derives a widget's identity from its label. The part after ## is not displayed and
        // keeps these buttons apart from those of the same text in DrawItems.
        if (ImGui::Button(("1." + std::to_string(minor) + "##challenges").c_str(), ImVec2(60.f, 0.f)))
            CompleteAchievements(VersionLists(minor));
    }
    ImGui::TextUnformatted("Auto complete challenges up to rank");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.f);
    ImGui::InputText("##rank", &m_rank);
    ImGui::SameLine();
    if (ImGui::Button("10")) m_rank = "10";
    ImGui::SameLine();
    // A number past the level table is allowed, since the sum in SaveToProfile stops at the
    // table's end.
    if (ImGui::Button("Max")) m_rank = "99";
    ImGui::BeginChild("challenges", ImVec2(0.f, 200.f), true);
    // The name list is the only state: the box is set from it every frame, and a click is written
    // straight back.
    auto toggle = [&](Achievement& challenge) {
        bool on = Contains(m_completedAchievements, challenge.Name());
        if (ImGui::Checkbox(challenge.Name().c_str(), &on)) Toggle(m_completedAchievements, challenge.Name(), on);
    };
    for (Achievement* challenge : GeneralChallenges()) toggle(*challenge);
    for (Item* item : AllItems()) {
        const auto challenges = ItemChallenges(*item);
        // Skipped so that the gap below appears only above items that have challenges to show.
        if (challenges.empty()) continue;
        ImGui::Dummy(ImVec2(0.f, 10.f));
        for (Achievement* challenge : challenges) toggle(*challenge);
    }
    ImGui::EndChild();
}

void DebugMenu_Gift::DrawItems() {
    const std::string title = "Items (" + std::to_string(m_unlockedItems.size()) + " selected)";
    ImGui::Checkbox(title.c_str(), &m_showItems);
    if (!m_showItems) return;
    if (ImGui::Button("None##items", ImVec2(60.f, 0.f))) m_unlockedItems.clear();
    for (int minor = 1; minor <= 4; ++minor) {
        ImGui::SameLine();
        if (ImGui::Button(("1." + std::to_string(minor) + "##items").c_str(), ImVec2(60.f, 0.f))) UnlockItems(VersionLists(minor));
    }
    ImGui::BeginChild("items", ImVec2(0.f, 200.f), true);
    for (Item* item : AllItems()) {
        bool on = Contains(m_unlockedItems, item->Name());
        // The item's address serves as identity, so two items of one name still get separate
        // boxes.
        ImGui::PushID(item);
        if (ImGui::Checkbox(item->Name().c_str(), &on)) Toggle(m_unlockedItems, item->Name(), on);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void DebugMenu_Gift::DrawLeaderboards() {
    ImGui::Checkbox("Leaderboards", &m_showLeaderboards);
    if (!m_showLeaderboards) return;
    ImGui::TextUnformatted("Player Name");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.f);
    ImGui::InputText("##player", &m_playerName);
    if (ImGui::Button("Reset Leaderboards", ImVec2(120.f, 0.f))) m_leaderboards.clear();
    // An empty list is refilled with one board per slope, each with five blank rows. This also
    // runs right after the reset button, so a reset shows blank boards and not an empty area. It
    // happens only while the section is open.
    if (m_leaderboards.empty())
        if (const ItemManager* items = ItemManager::Instance())
            if (const ItemSet* slopes = items->GetItemSet("slope"))
                for (const auto& ref : slopes->items)
                    if (const auto* slope = dynamic_cast<const Slope*>(ref.Get()))
                        m_leaderboards.push_back({slope->getLeaderboardId(), std::vector<LeaderboardEntry>(5)});
    ImGui::BeginChild("boards", ImVec2(0.f, 200.f), true);
    for (size_t b = 0; b < m_leaderboards.size(); ++b) {
        Leaderboard& board = m_leaderboards[b];
        ImGui::TextUnformatted(board.name.c_str());
        for (size_t e = 0; e < board.entries.size(); ++e) {
            LeaderboardEntry& entry = board.entries[e];
            // Gives each row its own identity, as all rows use the same field labels: board 2, row
            // 3 becomes 203. The numbers stay distinct while a board has fewer than 100 rows.
            ImGui::PushID(int(b * 100 + e));
            // The fields edit these copies. A number is stored only when it parses, so half-typed
            // text leaves the entry at its last good value.
            std::string rank = IntText(entry.rank), name = entry.name.empty() ? m_playerName : entry.name, score = IntText(entry.score);
            ImGui::SetNextItemWidth(20.f);
            if (ImGui::InputText("##rank", &rank))
                if (auto v = ParseInt(rank)) entry.rank = *v;
            ImGui::SameLine();
            ImGui::SetNextItemWidth(100.f);
            // A name equal to the player name is stored as empty, so the row follows later changes
            // of the player name.
            if (ImGui::InputText("##name", &name)) entry.name = name == m_playerName ? std::string() : name;
            ImGui::SameLine();
            ImGui::SetNextItemWidth(100.f);
            if (ImGui::InputText("##score", &score))
                if (auto v = ParseInt(score)) entry.score = *v;
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
}

void DebugMenu_Gift::DrawCommands() {
    ImGui::Checkbox("Commands", &m_showCommands);
    if (!m_showCommands) return;
    ImGui::TextUnformatted("Delete");
    for (size_t i = 0; i < m_deleteCommands.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Button("-", ImVec2(20.f, 0.f))) {
            // Erasing shifts the rows behind it, so the loop ends here and the rest are drawn
            // again next frame. The identity is popped first to keep push and pop balanced.
            m_deleteCommands.erase(m_deleteCommands.begin() + std::ptrdiff_t(i));
            ImGui::PopID();
            break;
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(300.f);
        ImGui::InputText("##command", &m_deleteCommands[i]);
        ImGui::PopID();
    }
    if (ImGui::Button("+")) m_deleteCommands.push_back("enter_UDID_to_delete");
}

void DebugMenu_Gift::Draw() {
    ImGui::BeginGroup();
    ImGui::TextUnformatted("UUID");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(300.f);
    ImGui::InputText("##uuid", &m_uuid);
    ImGui::SameLine();
    ImGui::TextUnformatted("Report ID");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.f);
    ImGui::InputText("##report", &m_reportId);

    ImGui::TextUnformatted("Coins");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.f);
    ImGui::InputText("##coins", &m_coins);
    const std::pair<const char*, int> packs[] = {{"Bonus", kBonusCoins}, {"Small", kSmallCoins}, {"Large", kLargeCoins}, {"Mega", kMegaCoins}};
    for (const auto& [label, amount] : packs) {
        ImGui::SameLine();
        // Adds to what is typed, with unreadable text counting as 0: "abc" plus the small pack
        // gives 10000. The sum is made in 64 bits so it cannot overflow; a result beyond 32 bits
        // is then refused by InputError.
        if (ImGui::Button(label, ImVec2(80.f, 0.f))) m_coins = IntText(int64_t(ParseInt(m_coins).value_or(0)) + amount);
    }
    ImGui::SameLine();
    if (ImGui::Button("X", ImVec2(20.f, 0.f))) m_coins = "0";

    DrawChallenges();
    DrawItems();
    DrawLeaderboards();
    DrawCommands();

    // One of four states is shown: identifiers missing, inputs refused, waiting for the answer
    // about the wipe, or ready. A successful gift clears both identifiers, so the page falls back
    // to this first state, and that is where the success message appears.
    if (m_reportId.empty() || m_uuid.empty()) {
        if (m_lastReportIdGifted.empty())
            ImGui::TextUnformatted("waiting for UUID and report id...");
        else
            ImGui::TextColored(kGreen, "Gift generated successfully to: %s", m_lastReportIdGifted.c_str());
    } else if (const auto error = InputError()) {
        ImGui::TextColored(ImVec4(1.f, 0.4f, 0.4f, 1.f), "Cannot generate: %s", error->c_str());
    } else if (m_confirmWipe) {
        ImGui::TextUnformatted("Generating wipes this device's game: its progress, profile files and settings.");
        ImGui::PushStyleColor(ImGuiCol_Text, kGreen);
        // The only button here that generates a gift, reached after a first click has set
        // m_confirmWipe. Success resets that flag through Clear.
        if (ImGui::Button("Wipe and generate", ImVec2(200.f, 40.f))) GenerateProfile();
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ImGui::Button("Keep this device's game", ImVec2(200.f, 40.f))) m_confirmWipe = false;
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, kGreen);
        // Only asks: the next frame shows the warning and the two answers in place of this button.
        if (ImGui::Button("Generate Gift", ImVec2(200.f, 40.f))) m_confirmWipe = true;
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ImGui::Button("Clear", ImVec2(200.f, 40.f))) Clear();
        ImGui::TextUnformatted("Output Directory");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(200.f);
        ImGui::InputText("##output", &m_outputDir);
    }

    ImGui::Dummy(ImVec2(0.f, 20.f));
    ImGui::Checkbox("Extras", &m_showExtras);
    if (m_showExtras) {
        // Stands outside the states above, so it can be used with no report id entered.
        if (ImGui::Button("Update Profile")) UpdateProfile();
        if (ImGui::Button("Remap")) RemapProfile();
        ImGui::SameLine();
        ImGui::TextUnformatted("Src:");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(300.f);
        ImGui::InputText("##src", &m_remapSourceUUID);
        ImGui::TextUnformatted("Dst:");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(300.f);
        ImGui::InputText("##dst", &m_remapTargetUUID);
    }
    ImGui::EndGroup();
}
