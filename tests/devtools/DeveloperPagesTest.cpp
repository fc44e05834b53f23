// The developer pages on the real game, through their operations (no window): when each page may
// open, coins and boosters given and kept after a relaunch, the feedback box, the profile list and
// the install-date reset; and a gift made on the gift page, served over HTTPS, merging into another
// device's game.
#include "app/AppFixture.h"

#include "devtools/DebugMenu_Gift.h"
#include "devtools/DeveloperPages.h"
#include "gui/GUIDownloadDeveloperGift.h"
#include "gui/GUITutorials.h"
#include "gui/HttpsTestServer.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "persistence/BinaryStream.h"
#include "platform/File.h"
#include "platform/HttpRequest.h"
#include "platform/LogCapture.h"
#include "platform/PrefKeys.h"
#include "platform/UrlOpener.h"
#include "player/Booster.h"
#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"

#include "engine/GameObject.h"

#include <chrono>
#include <thread>

namespace {

using State = SkiGameManager::State;
using platform::File;
using platform::PlayerPrefs;

// Drives the real game from launch to the title on a data folder the test picks, so that one test
// can play several launches or, with a second folder, a second device.
class DeveloperPagesTest : public apptest::GameTest {
protected:
    void Start(const std::string& dataDir) {
        app::Options options = GameOptions();
        options.dataDir = dataDir;
        std::string error;
        ASSERT_TRUE(app::StartGame(options, error)) << error;
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
        Frames(45);
    }
    // The tutorial is marked as read before the launch, because on a first start it shows by
    // itself and closes the pages.
    void StartOnTitle() {
        ReadTheTutorial();
        Start(root.path());
    }
    // Ends the running world before starting again on the given folder, so that later checks see
    // what the game saved there and not what the last run held in memory.
    void Relaunch(const std::string& dataDir) {
        engine::World::Shutdown();
        Forget();
        Start(dataDir);
    }
    // Finds the registered page by its type. The reference is to the page that DeveloperPages
    // itself lists, so setting Active on it changes what Availability reports. A missing page
    // throws, which fails the test.
    template <class Page>
    static Page& FindPage() {
        for (const auto& page : DeveloperPages::Pages())
            if (auto* p = dynamic_cast<Page*>(page.get())) return *p;
        throw std::logic_error("no such page");
    }
    // Asks the pages afresh on each call. Comparing the whole map also catches a page added or
    // lost; looked up with [], an unknown name reads as false.
    static std::map<std::string, bool> Availability() {
        std::map<std::string, bool> open;
        for (const auto& page : DeveloperPages::Pages()) open[page->Name()] = page->IsAvailable();
        return open;
    }
};

TEST_F(DeveloperPagesTest, EachPageOpensWhereItsRuleSays) {
    // No game yet: only the cheats and the gift generator.
    EXPECT_EQ(Availability(), (std::map<std::string, bool>{{"Cheats", true}, {"Gift", true}, {"Loc", false}, {"Profiles", false},
                                                            {"Reset", false}, {"Feedback", false}}));
    StartOnTitle();
    EXPECT_EQ(Availability(), (std::map<std::string, bool>{{"Cheats", true}, {"Gift", true}, {"Loc", false}, {"Profiles", true},
                                                            {"Reset", true}, {"Feedback", true}}));
    // Only this page is open when the run starts, so it alone may stay available. Cheats, Gift,
    // Reset and Feedback could be opened a moment earlier and must now refuse.
    FindPage<DebugMenu_Profiles>().Active = true;
    Gm().StartSkiing();
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Playing; }));
    // In a run only a page already open stays.
    EXPECT_EQ(Availability(), (std::map<std::string, bool>{{"Cheats", false}, {"Gift", false}, {"Loc", false}, {"Profiles", true},
                                                            {"Reset", false}, {"Feedback", false}}));
    FindPage<DebugMenu_Profiles>().Active = false;
}

TEST_F(DeveloperPagesTest, ATutorialShowingItselfClosesThePagesUntilItHasGone) {
    Start(root.path());  // a first start: the general tutorial shows by itself
    GUITutorials* tutorials = GUITutorials::Instance();
    ASSERT_TRUE(tutorials);
    ASSERT_TRUE(StepUntil([&] { return tutorials->IsShowing(); }));
    EXPECT_FALSE(Availability()["Cheats"]);
    tutorials->Hide();
    Frames(45);
    EXPECT_TRUE(Availability()["Cheats"]);
    EXPECT_TRUE(Availability()["Reset"]);
}

TEST_F(DeveloperPagesTest, CoinsAndBoostersGivenOnTheCheatsPageAreKeptAfterARelaunch) {
    StartOnTitle();
    const int coins = GameState::CoinCount();
    DebugMenu_Cheats::GiveCoins(DebugMenu_Cheats::kLargeCoinPack);
    ASSERT_FALSE(ItemManager::Instance()->boosters.empty());
    const std::string booster = ItemManager::Instance()->boosters.front()->gameObject().name();
    const int boosters = GameState::GetInt(booster);
    DebugMenu_Cheats::GiveBooster(booster, DebugMenu_Cheats::kBoosterGift);
    // The test never saves by itself, so the gifts must already have been written for the relaunch
    // to find them.
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());

    Relaunch(root.path());
    // Plain numbers here pin the two gift constants: 25000 coins and 5 boosters.
    EXPECT_EQ(GameState::CoinCount(), coins + 25000);
    EXPECT_EQ(GameState::GetInt(booster), boosters + 5);
}

TEST_F(DeveloperPagesTest, TheFeedbackBoxHandsTheTextToTheMailProgram) {
    std::vector<std::string> opened;
    // The opener holds a reference to the local list, so it has to be taken out again before the
    // test returns.
    platform::UrlOpener::Install([&](const std::string& url) { opened.push_back(url); });
    DebugMenu_TestFlightFeedback feedback;
    // An empty box is refused and opens no address, which the count of one below confirms.
    EXPECT_FALSE(feedback.Submit());
    feedback.Type("the yeti got stuck");
    EXPECT_TRUE(feedback.Submit());
    EXPECT_TRUE(feedback.Submitted());
    EXPECT_EQ(feedback.Text(), "");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("mailto:")) << opened[0];
    // Spaces travel as %20 in the address, and the text comes last in it.
    EXPECT_TRUE(opened[0].ends_with("&body=the%20yeti%20got%20stuck")) << opened[0];
    feedback.Type("a");  // the thank-you goes at the next character
    EXPECT_FALSE(feedback.Submitted());
    platform::UrlOpener::Install(nullptr);
}

TEST_F(DeveloperPagesTest, TheProfilesPageListsTheMergedViewOnlyWithAnotherProfileAndTheInstallDateResets) {
    StartOnTitle();
    // This page object stays in use across the relaunch below, so its second list has to come from
    // the profiles the game holds by then.
    DebugMenu_Profiles profiles;
    auto entries = profiles.Entries();
    // With a single profile a merged view would only repeat it, so there is one entry, and it is
    // selected from the start.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(profiles.Selected(), GameState::PersistentProfile()->UDID());
    EXPECT_NE(entries[0].label.find("primary"), std::string::npos);
    DebugMenu_Reset::ResetFirstInstallDate();
    EXPECT_EQ(GameState::PersistentProfile()->FirstInstallDate(), Profile::OldInstallDate);

    // Another device's profile beside this one's.
    Profile other(std::string(40, 'B'));
    other.SetCoins(70);
    ByteWriter bytes;
    other.WriteToStreamAndEncrypt(bytes);
    // Stored encrypted in the game's data folder under the device's identifier, where the next
    // launch picks it up as a second profile.
    ASSERT_TRUE(File::WriteAllBytes(File::Combine(platform::Folders::PersistentDataPath(), other.UDID() + ".profile"), bytes.Buffer()));
    Relaunch(root.path());
    entries = profiles.Entries();
    // This device comes first, then the other one, then the merged view, which belongs to no
    // device and so has an empty identifier.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_NE(entries[0].label.find("primary"), std::string::npos);
    EXPECT_EQ(entries[1].udid, other.UDID());
    EXPECT_EQ(entries[2].udid, "");
    EXPECT_EQ(entries[2].label, "Merged: " + std::to_string(GameState::CoinCount()));
    profiles.Select(other.UDID());
    EXPECT_EQ(profiles.SelectedText(), other.UDID());
}

TEST_F(DeveloperPagesTest, AGiftMadeOnTheGiftPageAndServedOverHttpsMergesIntoAnotherDevice) {
    StartOnTitle();
    const std::string other(40, 'C');
    auto& gift = FindPage<DebugMenu_Gift>();
    gift.Clear();
    gift.SetOutputDir(root / "gifts");

    // Bad inputs are refused before anything is wiped.
    const int developerCoins = GameState::CoinCount();
    gift.Setup(other, "R1");
    // The last two characters are the letter O, so this is no number. The second attempt has good
    // coins but a report id that, used as a file name, would lead out of the gifts folder.
    gift.SetCoins("25OO");
    EXPECT_FALSE(gift.GenerateProfile());
    gift.Setup(other, "../R1");
    gift.SetCoins("2500");
    EXPECT_FALSE(gift.GenerateProfile());
    EXPECT_EQ(GameState::CoinCount(), developerCoins);
    {
        platform_test::LogCapture log;
        gift.UpdateProfile();  // no profile of that device here: nothing is touched
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"No profile found"});
        EXPECT_EQ(GameState::CoinCount(), developerCoins);
    }

    gift.Setup(other, "R1");
    gift.SetRank("3");
    gift.UnlockItems(gift.VersionLists(2));
    ASSERT_TRUE(std::find(gift.UnlockedItems().begin(), gift.UnlockedItems().end(), "Slope_02") != gift.UnlockedItems().end());
    const std::string board = dynamic_cast<Slope&>(*ItemManager::Instance()->GetItemSet("slope")->items.front()).getLeaderboardId();
    // The first entry has a score but no name and arrives on the other device as "noname". The
    // second has a score of zero and must not arrive at all.
    gift.SetLeaderboards({{board, {{1, "", 900}, {2, "Zed", 0}}}});
    const auto& levels = LevelManager::Instance()->levelDescriptors;
    ASSERT_GE(levels.size(), 2u);
    // Rank 3 means that ranks 1 and 2 are complete, so the gift needs the challenges of the first
    // two levels. The sum is taken now because the level list goes with this world at the shutdown
    // below.
    const int rankChallenges = levels[0].pointsToComplete + levels[1].pointsToComplete;
    ASSERT_TRUE(gift.GenerateProfile());
    EXPECT_EQ(gift.LastReportIdGifted(), "R1");
    EXPECT_EQ(gift.Uuid(), "");
    const auto file = File::ReadAllBytes(root / "gifts/R1");
    ASSERT_TRUE(file);

    // The other device: its own folder, identifier and coins, and a report id of R1.
    platform_test::TempFolder device;
    // The gift's bytes are in memory by now, so the first device can go. The new folder and
    // identifier must both be in place before Synchronise, or the state would be read for the
    // wrong device. The last Forget makes Start read everything back from what was saved.
    engine::World::Shutdown();
    Forget();
    platform::Folders::Configure(device.path());
    PlayerPrefs::SetString(prefkeys::kUdid, other);
    GameState::Synchronise();
    GameState::SetInt("tut_None", 1);
    GameState::IncrementCoinCount(40);
    GameState::Save();
    PlayerPrefs::SetString(prefkeys::kGiftId, "R1");
    PlayerPrefs::Save();
    Forget();
    Start(device.path());
    const int challengesBefore = AchievementManager::Instance()->CompletedAchievementCount();

    gui_test::HttpsTestServer server;
    server.Serve("/gifts/R1", {200, std::string(file->begin(), file->end())});
    // The test server's certificate is one that the client would not otherwise accept. The setting
    // is for the whole process, so it is undone after the download, ahead of the assertion that
    // could leave the test.
    platform::HttpRequest::SetTrustedCertificatesForTesting(server.CertificateFile());
    auto* go = engine::GameObject::Create("GiftButton");
    // Kept inactive while its fields are filled, so that no hook of the button runs without an
    // address or a text to write to.
    go->SetActive(false);
    auto* button = go->AddComponent<GUIDownloadDeveloperGift>();
    // The button appends the stored report id, which makes the path /gifts/R1 served above.
    button->baseUrl = server.Url("/gifts/");
    button->infoText = engine::GameObject::Create("Info", &go->transform())->AddComponent<engine::TextMesh>();
    go->SetActive(true);
    // The download takes real time while frames are stepped by hand, so the limit is ten seconds
    // of wall clock and not a number of frames. The short sleep leaves the server time to answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (button->CurrentState() != GUIDownloadDeveloperGift::State::WaitingForClick && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    platform::HttpRequest::SetTrustedCertificatesForTesting(std::nullopt);
    ASSERT_EQ(button->CurrentState(), GUIDownloadDeveloperGift::State::WaitingForClick);
    button->Click({});
    EXPECT_EQ(button->infoText->text, "Gift received!");
    // The device's own 40 coins and the gift's 2500 are added together; neither replaces the
    // other.
    EXPECT_EQ(GameState::CoinCount(), 2540);
    EXPECT_FALSE(PlayerPrefs::HasKey(prefkeys::kGiftId));
    EXPECT_TRUE(ItemManager::Instance()->GetItemSet("slope")->items[1]->Unlocked());
    // Rank 3 with no challenge chosen: the first challenges of the list that ranks 1 and 2 need.
    ASSERT_EQ(challengesBefore, 0);
    EXPECT_EQ(AchievementManager::Instance()->CompletedAchievementCount(), rankChallenges);
    const auto* entries = GameState::GetHighScoreEntries(board);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(std::any_of(entries->begin(), entries->end(), [](const auto& e) { return e->name == "noname" && e->score == 900.f; }));
    EXPECT_FALSE(std::any_of(entries->begin(), entries->end(), [](const auto& e) { return e->name == "Zed"; }));

    // Kept after a relaunch of that device.
    Relaunch(device.path());
    // Still 40 + 2500: the relaunch neither loses the gift nor adds it a second time.
    EXPECT_EQ(GameState::CoinCount(), 2540);
}

}  // namespace
