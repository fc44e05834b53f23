// The game state: the first load, other devices' profiles, coins, gifts, saving and recovery.
#include "PersistenceTest.h"

#include "engine/GameObject.h"
#include "persistence/UUIDUtils.h"

#include <cctype>
#include <csignal>
#include <filesystem>

using namespace persistence_test;
using platform::PlayerPrefs;

namespace {

// Drives the game state against real files, with one identifier for this device and others for
// further devices. A typical test stores profiles, calls Synchronise for the first load, changes
// state through the static methods and then decodes the file on disk apart from the session. Two
// views run through it all: the persistent profile is what this device saves, and the temporary
// one is the merged view that reads go through; they are one object until another device's profile
// is taken in. Components on game objects fill the links for items and social boards, and hooks
// make file access fail.
std::string ToLower(std::string text) {
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

class GameStateTest : public PersistenceTest {
protected:
    const std::string me = Udid('A');

    // The identifier is stored before any load, so that Synchronise takes it up instead of making
    // a new one and the tests know their file names.
    void SetUp() override {
        PersistenceTest::SetUp();
        PlayerPrefs::SetString("udid", me);
    }
    static std::string ProfileFile(const std::string& udid) { return Local(udid + ".profile"); }
    // Reads through File, not the store, so read faults set on the store do not reach it; null
    // when there are no bytes to decode.
    static std::shared_ptr<Profile> ReadFile(const std::string& path, const std::string& udid) {
        auto bytes = File::ReadAllBytes(path);
        return bytes ? Profile::Load(udid, *bytes, DateTime::MinValue, false) : nullptr;
    }
    // Writes a profile straight to the local folder, with fill run before the encoding. The file
    // is then set a minute back, so that a later write shows as newer even when it follows within
    // one clock tick.
    static void Store(const std::string& udid, int coins, const std::function<void(Profile&)>& fill = nullptr) {
        Profile p(udid);
        p.SetCoins(coins);
        if (fill) fill(p);
        WriteProfileFile(ProfileFile(udid), p);
        Age(ProfileFile(udid), -60);
    }
};

TEST_F(GameStateTest, FirstStartCreatesAndSavesAProfile) {
    EXPECT_FALSE(GameState::IsInstantiated());
    GameState::Synchronise();
    ASSERT_TRUE(GameState::IsInstantiated());
    EXPECT_TRUE(GameState::IsFirstCreated());
    EXPECT_FALSE(GameState::IsLoadRequested());
    EXPECT_EQ(GameState::PersistentProfile()->UDID(), me);
    // With no other device's profile there is nothing to merge, so both names give the same
    // object.
    EXPECT_EQ(GameState::TempProfile(), GameState::PersistentProfile());
    EXPECT_FALSE(GameState::GetString("device_model").empty());
    // Taken in again from its own new file, the coin step counts: the closing save wrote it again.
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    auto saved = ReadFile(ProfileFile(me), me);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetString("device_model"), GameState::GetString("device_model"));
    EXPECT_TRUE(File::Exists(Backup(me + ".profile")));
}

TEST_F(GameStateTest, ALongOrUncleanNameIsCutWhereItEntersTheBoardsAndTheProfileStillLoads) {
    GameState::Synchronise();
    // What a damaged or edited preferences file can hand the end of a run.
    const std::string stored = "\xE2\x80\xAE" + std::string(3u << 20, 'N') + "\n";
    for (int i = 0; i < 5; ++i) GameState::AddHighScore("high_scores", stored, float(100 + i), 1);
    for (const auto& entry : *GameState::GetHighScoreEntries("high_scores")) EXPECT_EQ(entry->name, "NNNNNNN");
    GameState::Save();
    auto saved = ReadFile(ProfileFile(me), me);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetHighScoreEntries("high_scores")->size(), 5u);
}

TEST_F(GameStateTest, ARecordTooLargeToLoadIsNeverWritten) {
    GameState::Synchronise();
    const auto before = File::ReadAllBytes(ProfileFile(me));
    // This value alone is as long as the largest file the store will read, so the record around it
    // must be over the limit.
    GameState::SetString("huge", std::string(CloudFileManager::kMaxFileBytes, 'x'));
    {
        platform_test::LogCapture log;
        GameState::Save();
        EXPECT_TRUE(Logged(log, "Error saving profile (" + me + "): "));
    }
    // The file a load can read stays, and the session says its progress was not saved.
    EXPECT_EQ(File::ReadAllBytes(ProfileFile(me)), before);
    EXPECT_TRUE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(SaveStatus::FailureCount(), 1);
}

TEST_F(GameStateTest, TwoCopiesThatReadWholeButDifferAreMergedNotReplaced) {
    // A save that broke off between its two writes, or damage the record allows: neither copy wins.
    Profile local(me), backup(me);
    // The merge goes key by key: coins 90 out of 70 and 90, best_run 8 out of 3 and 8, and a key
    // held by only one copy is kept.
    local.SetCoins(70);
    local.SetInt("Slope_02", 1);
    local.SetInt("best_run", 3);
    backup.SetCoins(90);
    backup.SetInt("best_run", 8);
    backup.SetInt("StartingSkier_Yeti", 1);
    WriteProfileFile(ProfileFile(me), local);
    WriteProfileFile(Backup(me + ".profile"), backup);
    // The backup is the older copy, so the store's start-up restore leaves the local one alone and
    // the difference is still there for the game state to find. Its larger values win all the
    // same, which shows that age does not decide.
    Age(Backup(me + ".profile"), -120);
    Age(ProfileFile(me), -60);
    platform_test::LogCapture log;
    GameState::Synchronise();
    EXPECT_TRUE(Logged(log, "The local and backup copies of profile " + me + " differ"));
    EXPECT_EQ(GameState::CoinCount(), 90);
    EXPECT_EQ(GameState::GetInt("Slope_02"), 1);
    EXPECT_EQ(GameState::GetInt("best_run"), 8);
    EXPECT_EQ(GameState::GetInt("StartingSkier_Yeti"), 1);
    // Saved over both, as one.
    EXPECT_EQ(File::ReadAllBytes(ProfileFile(me)), File::ReadAllBytes(Backup(me + ".profile")));
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->GetInt("StartingSkier_Yeti"), 1);
}

TEST_F(GameStateTest, TheDeviceIdentifierIsMadeOnceAndKept) {
    // Undoes the identifier from the set-up, so that this start has to make its own.
    PlayerPrefs::DeleteKey("udid");
    GameState::Synchronise();
    const std::string udid = GameState::PersistentProfile()->UDID();
    // Forty upper-case hexadecimal digits: the form of the name also tells a device's profile from
    // other files in the folder.
    EXPECT_EQ(udid.size(), 40u);
    EXPECT_EQ(udid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    PlayerPrefs::ResetForTesting();  // read back from the preferences file
    EXPECT_EQ(UUIDUtils::GetUniqueDeviceId(), udid);
}

TEST_F(GameStateTest, AnExistingProfileIsLoaded) {
    Store(me, 42, [](Profile& p) { p.SetInt("k", 5); });
    GameState::Synchronise();
    EXPECT_FALSE(GameState::IsFirstCreated());
    EXPECT_EQ(GameState::CoinCount(), 42);
    EXPECT_EQ(GameState::GetInt("k"), 5);
}

TEST_F(GameStateTest, SaveWritesOnlyAModifiedProfile) {
    GameState::Synchronise();
    const auto written = File::GetLastWriteTimeUtc(ProfileFile(me));
    // Set a minute back so that a needless write would show as a changed time; without this it
    // could land on the same clock tick and go unseen.
    Age(ProfileFile(me), -60);
    const auto aged = File::GetLastWriteTimeUtc(ProfileFile(me));
    GameState::Save();
    EXPECT_EQ(File::GetLastWriteTimeUtc(ProfileFile(me)), aged);
    GameState::SetInt("k", 1);
    GameState::Save();
    EXPECT_GT(File::GetLastWriteTimeUtc(ProfileFile(me)), aged);
    EXPECT_TRUE(written);
}

TEST_F(GameStateTest, WritesReachTheMergedViewOnce) {
    GameState::Synchronise();
    GameState::IncrementStat("s", "", 5);
    // Both views are one object here, so writing once for each of them would give 10 instead of 5.
    EXPECT_EQ(GameState::GetStatTotal("s", ""), 5);

    Store(Udid('B'), 0, [](Profile& p) { p.SetInt("k", 9); });
    // Taking in B splits the views, and from now on a write has to reach two objects. The next 5
    // makes 10 in each of them; a write to only one would leave the other at 5.
    GameState::ProcessProfile(ProfileFile(Udid('B')));
    ASSERT_NE(GameState::TempProfile(), GameState::PersistentProfile());
    GameState::IncrementStat("s", "", 5);
    EXPECT_EQ(GameState::GetStatTotal("s", ""), 10);
    EXPECT_EQ(GameState::PersistentProfile()->GetStatTotal("s", ""), 10);

    EXPECT_EQ(GameState::GetInt("k"), 9);
    // The device's own write replaces B's 9 in the merged view although it is lower: the larger
    // value wins in a merge, not in a set.
    GameState::SetInt("k", 3);
    EXPECT_EQ(GameState::GetInt("k"), 3);
    EXPECT_TRUE(GameState::PersistentProfile()->IsLinkedToOtherProfile(Udid('B')));
}

TEST_F(GameStateTest, OtherDevicesCoinsAreCountedApart) {
    Store(me, 10);
    Store(Udid('B'), 100);
    GameState::Synchronise();
    EXPECT_EQ(GameState::OtherProfileCount(), 1);
    EXPECT_EQ(GameState::CoinCount(), 110);
    // Spending touches only this device's count, which may go below zero: 10 - 50 = -40, and with
    // B's 100 the total is 60.
    GameState::IncrementCoinCount(-50);
    EXPECT_EQ(GameState::PersistentProfile()->Coins(), -40);
    EXPECT_EQ(GameState::CoinCount(), 60);

    // Taken in again (its file changed), its coins replace the old count instead of adding.
    Store(Udid('B'), 30);
    // Moves the file's time forward, so that it counts as changed since it was first taken in. The
    // total is then -40 + 30 = -10; adding B's coins again would give 90.
    Age(ProfileFile(Udid('B')), 60);
    GameState::ProcessProfile(ProfileFile(Udid('B')));
    EXPECT_EQ(GameState::CoinCount(), -10);
}

TEST_F(GameStateTest, TenDevicesInOneFolder) {
    int sum = 0;
    // Coins run 0, 10, up to 90 and sum to 450, while level takes the largest value, 9.
    for (int i = 0; i < 10; ++i) {
        Store(Udid(char('B' + i)), i * 10, [i](Profile& p) { p.SetInt("level", i); });
        sum += i * 10;
    }
    GameState::Synchronise();
    EXPECT_EQ(GameState::OtherProfileCount(), 10);
    EXPECT_EQ(GameState::CoinCount(), sum);
    EXPECT_EQ(GameState::GetInt("level"), 9);
    // The merged level stays out of the profile this device saves; only the links to the other
    // devices are recorded there.
    EXPECT_EQ(GameState::PersistentProfile()->GetInt("level"), 0);
    EXPECT_EQ(GameState::PersistentProfile()->OtherProfileUDIDs().size(), 10u);
}

TEST_F(GameStateTest, TheOwnFileReadAgainKeepsTheLargerCoins) {
    Store(me, 10);
    GameState::Synchronise();
    // The session now has 15 coins and the file will have 40. The result is the larger, 40, not a
    // sum of 55, because both are counts of the same device.
    GameState::IncrementCoinCount(5);
    Store(me, 40, [](Profile& p) { p.SetInt("from_file", 1); });
    // Store set the file a minute back; this makes it current again, so that it is taken as newer.
    File::SetLastWriteTimeUtc(ProfileFile(me), DateTime::UtcNow());
    // Its access time must be later than the profile's date.
    GameState::PersistentProfile()->SetDate(DateTime(2000, 1, 1));
    GameState::ProcessProfile(ProfileFile(me));
    EXPECT_EQ(GameState::PersistentProfile()->Coins(), 40);
    EXPECT_EQ(GameState::GetInt("from_file"), 1);
    EXPECT_GT(GameState::PersistentProfile()->Date(), DateTime(2000, 1, 1));
}

TEST_F(GameStateTest, TheTailIsThisDevicesOwn) {
    // These values are static on Profile, not held for each profile in the session, so a stored
    // file gets whatever is set at that moment: 0 here, then 3 and a date in B's file. After the
    // reset, the load must bring back this device's values and not B's.
    Profile::SetCount_look(0);
    Store(me, 0);
    Profile::SetCount_look(3);
    Profile::SetShowAdDate("other day");
    Store(Udid('B'), 0);
    Profile::ResetTailForTesting();
    // Written by this device with 0 adverts watched and no date.
    GameState::Synchronise();
    EXPECT_EQ(Profile::Count_look(), 0);
    EXPECT_EQ(Profile::ShowAdDate(), std::string());

    Profile::SetCount_look(2);
    // The static count belongs to no single profile, so the change is marked by hand; Save writes
    // only a modified profile.
    GameState::PersistentProfile()->m_modifications++;
    GameState::Save();
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->RecordTail().countLook, 2);
}

TEST_F(GameStateTest, GiftMerge) {
    GameState::Synchronise();
    GameState::SetInt("k", 5);
    GameState::IncrementCoinCount(10);
    Profile::SetCount_look(1);

    // A gift made out to another identifier is refused whole, and its 99 coins are not added.
    Profile forOther(Udid('B'));
    forOther.SetCoins(99);
    EXPECT_FALSE(GameState::MergeGiftProfile(FileBytes(forOther)));
    EXPECT_EQ(GameState::CoinCount(), 10);

    // The count is 7 only while the gift is constructed and 1 again before the merge. The check
    // after the merge shows that a gift does not bring its own count into the session.
    Profile::SetCount_look(7);
    Profile gift(me);
    Profile::SetCount_look(1);
    gift.SetCoins(500);
    gift.SetInt("k", 3);
    gift.SetInt("unlocked", 1);
    EXPECT_TRUE(GameState::MergeGiftProfile(FileBytes(gift)));
    // Gift coins are added, 10 + 500, unlike the device's own file, where the larger count wins.
    // Other keys still take the larger value, so k stays 5 against the gift's 3.
    EXPECT_EQ(GameState::CoinCount(), 510);
    EXPECT_EQ(GameState::GetInt("k"), 5);
    EXPECT_EQ(GameState::GetInt("unlocked"), 1);
    EXPECT_EQ(Profile::Count_look(), 1);

    // A record that ends one byte after the identifier is refused before anything is changed, so
    // the total stays 510.
    std::vector<uint8_t> cut(me.begin(), me.end());
    cut.push_back(0);
    Profile::Encrypt(me, cut);
    EXPECT_FALSE(GameState::MergeGiftProfile(cut));
    EXPECT_EQ(GameState::CoinCount(), 510);
}

TEST_F(GameStateTest, AFailedSaveKeepsTheProfileModifiedUntilASaveWorks) {
    GameState::Synchronise();
    GameState::IncrementCoinCount(25);
    const auto before = File::ReadAllBytes(ProfileFile(me));
    {
        platform_test::LogCapture log;
        // Fails the write for every path, so neither the local nor the backup copy can be
        // replaced.
        File::SetWriteFaultForTesting([](const std::string&) { return true; });
        GameState::Save();
        File::SetWriteFaultForTesting(nullptr);
        EXPECT_TRUE(Logged(log, "Error saving profile (" + me + "): "));
    }
    EXPECT_TRUE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(File::ReadAllBytes(ProfileFile(me)), before);  // the previous file stays whole
    // Each failure is counted for the front end, which must not report the session as a success.
    EXPECT_EQ(SaveStatus::FailureCount(), 1);
    EXPECT_NE(SaveStatus::LastFailure().find("profile " + me), std::string::npos) << SaveStatus::LastFailure();

    std::filesystem::remove_all(platform::Folders::PersistentDataPath());
    // Gives the preferences something to write, so that with the folder gone this save fails
    // twice: 1 + 2 = 3. The last failure names the preferences, as they are written after the
    // profile.
    PlayerPrefs::SetInt("SFXDisabled", 1);
    GameState::Save();
    EXPECT_TRUE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(SaveStatus::FailureCount(), 3);  // the profile and the device preferences
    EXPECT_NE(SaveStatus::LastFailure().find("device preferences"), std::string::npos) << SaveStatus::LastFailure();

    // With the folder back, one save writes everything that was pending, and both the count and
    // the message are cleared.
    ASSERT_TRUE(File::CreateDirectory(platform::Folders::PersistentDataPath()));
    GameState::Save();
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->Coins(), 25);
    // Saved after all: nothing was lost, and the end of the session must not say otherwise.
    EXPECT_EQ(SaveStatus::FailureCount(), 0);
    EXPECT_EQ(SaveStatus::LastFailure(), "");
}

TEST_F(GameStateTest, AnOwnProfileThatDoesNotReadWholeIsSetAsideAndTheBackupTried) {
    // Partial: a saved profile whose file is cut inside its boards, past the required part.
    enum class Copy { None, Good, Partial, Garbage, Foreign, Unreadable };
    struct Case {
        const char* name;
        Copy local, backup;
        int wantCoins;
        bool wantBoard;  // and the link and install date behind it
        bool localAside, backupAside;
    };
    // A whole backup is preferred to a partial local copy, even though both give 70 coins, because
    // only the whole one has the board, link and date. A partial copy is used when no whole one
    // exists. Each copy that is there but does not read whole is set aside, including a partial
    // one whose coins were used.
    const Case cases[] = {
        {"garbage local, good backup", Copy::Garbage, Copy::Good, 70, true, true, false},
        {"unreadable local, good backup", Copy::Unreadable, Copy::Good, 70, true, true, false},
        {"foreign local, good backup", Copy::Foreign, Copy::Good, 70, true, true, false},
        {"partial local, good backup", Copy::Partial, Copy::Good, 70, true, true, false},
        {"partial local, no backup", Copy::Partial, Copy::None, 70, false, true, false},
        {"partial local, partial backup", Copy::Partial, Copy::Partial, 70, false, true, true},
        {"no local, partial backup", Copy::None, Copy::Partial, 70, false, false, true},
        {"garbage local, no backup", Copy::Garbage, Copy::None, 0, false, true, false},
        {"garbage local, garbage backup", Copy::Garbage, Copy::Garbage, 0, false, true, true},
        {"no local, garbage backup", Copy::None, Copy::Garbage, 0, false, false, true},
        {"no local, good backup", Copy::None, Copy::Good, 70, true, false, false},
    };
    const DateTime installed(2014, 3, 4);
    // The bytes of a whole record; for Foreign the same contents are made under another identifier
    // and stored in this device's file.
    auto saved = [&](const std::string& udid) {
        Profile p(udid);
        p.SetCoins(70);
        p.AddHighScore("high_scores", "Anna", 500.f, 1);
        p.LinkToOtherProfile(Udid('B'));
        p.SetFirstInstallDate(installed);
        return FileBytes(p);
    };
    // Counts the kept copies of one file, which have its name plus .bad- and a further ending.
    auto aside = [](const std::string& path) {
        return File::List(File::GetDirectoryName(path), File::GetFileName(path) + ".bad-*").size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        // Stored again because ResetAll comes first; under a new identifier the files placed below
        // would not be this device's own.
        PlayerPrefs::SetString("udid", me);
        const std::string local = ProfileFile(me), backup = Backup(me + ".profile");
        for (const std::string& path : {local, backup}) {
            // Both copies and those set aside by earlier rows go, or they would be loaded or
            // counted in this row.
            std::filesystem::remove(path);
            for (const std::string& kept : File::List(File::GetDirectoryName(path), File::GetFileName(path) + ".bad-*"))
                std::filesystem::remove(kept);
        }
        auto put = [&](Copy copy, const std::string& path, double age) {
            if (copy == Copy::None) return;
            if (copy == Copy::Garbage || copy == Copy::Unreadable) {
                // The same bytes serve for Unreadable; that case differs only by the read fault
                // set below.
                WriteText(path, std::string(300, '\x5A'));
            } else if (copy == Copy::Partial) {
                Profile p(me);
                p.SetCoins(70);
                p.AddHighScore("high_scores", "Anna", 500.f, 1);
                p.LinkToOtherProfile(Udid('B'));
                p.SetFirstInstallDate(installed);
                // Behind the board: the link (4 + 41), version, date and tail (4 + 8 + 17).
                std::vector<uint8_t> record = Record(p);
                // Behind the board lie 45 + 4 + 8 + 17 = 74 bytes; dropping 77 puts the cut three
                // bytes inside the board. The cut is made before the encryption, so the record
                // still decrypts and the failure comes only when the board is read.
                record.resize(record.size() - 17 - 8 - 4 - 45 - 3);
                Profile::Encrypt(me, record);
                ASSERT_TRUE(File::WriteAllBytes(path, record));
            } else {
                ASSERT_TRUE(File::WriteAllBytes(path, saved(copy == Copy::Foreign ? Udid('F') : me)));
            }
            Age(path, age);
        };
        // A save writes the backup first, so the local copy is the newer one.
        put(c.backup, backup, -120);
        put(c.local, local, -60);
        if (c.local == Copy::Unreadable)
            CloudFileManager::SetReadFaultForTesting([&](const std::string& path) { return path == local; });

        GameState::Synchronise();
        // Cleared within the row, because the hook holds this row's path by reference.
        CloudFileManager::SetReadFaultForTesting(nullptr);
        const Profile& loaded = *GameState::PersistentProfile();
        EXPECT_EQ(loaded.Coins(), c.wantCoins);
        EXPECT_EQ(loaded.GetHighScoreEntries("high_scores") != nullptr, c.wantBoard);
        EXPECT_EQ(loaded.IsLinkedToOtherProfile(Udid('B')), c.wantBoard);
        EXPECT_EQ(loaded.FirstInstallDate() == installed, c.wantBoard);
        EXPECT_EQ(aside(local), c.localAside ? 1u : 0u);
        EXPECT_EQ(aside(backup), c.backupAside ? 1u : 0u);
        // The new or restored profile is saved in both places, and reads whole.
        for (const std::string& path : {local, backup}) {
            auto bytes = File::ReadAllBytes(path);
            ASSERT_TRUE(bytes) << path;
            bool whole = false;
            // A partial record also gives a profile, so a non-null result is not enough; the flag
            // tells whether the record was read to its end.
            auto copy = Profile::Load(me, *bytes, DateTime::MinValue, false, nullptr, &whole);
            ASSERT_TRUE(copy) << path;
            EXPECT_TRUE(whole) << path;
            EXPECT_EQ(copy->Coins(), c.wantCoins) << path;
            EXPECT_EQ(copy->GetHighScoreEntries("high_scores") != nullptr, c.wantBoard) << path;
        }
    }
}

TEST_F(GameStateTest, ASecondDamageNeverOverwritesTheFirstKeptCopy) {
    Store(me, 5);
    for (int damage = 0; damage < 2; ++damage) {
        ResetAll();
        PlayerPrefs::SetString("udid", me);
        WriteText(ProfileFile(me), "damage " + std::to_string(damage));
        // The first pass saved a good backup. Without removing it, the second pass would load that
        // one instead of starting from the damaged file alone.
        std::filesystem::remove(Backup(me + ".profile"));
        GameState::Synchronise();
    }
    auto kept = File::List(platform::Folders::PersistentDataPath(), me + ".profile.bad-*");
    // Each damage has a name of its own, and in name order the older one comes first.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(File::ReadAllText(kept[0]), "damage 0");
    EXPECT_EQ(File::ReadAllText(kept[1]), "damage 1");
}

TEST_F(GameStateTest, OnlyFilesNamedByADeviceIdentifierAreOtherDevicesProfiles) {
    Store(me, 1);
    Store(Udid('B'), 10);
    // Valid records under names this game never makes.
    for (const std::string& name : {std::string("notes"), Udid('C').substr(0, 39), ToLower(Udid('D'))}) {
        // Each record carries the same name as its file, so it is not foreign and only the form of
        // the name can keep it out: a word, one digit too few, lower case. Counted in, the three
        // would make 311 coins instead of 11.
        Profile p(name);
        p.SetCoins(100);
        WriteProfileFile(Local(name + ".profile"), p);
    }
    platform_test::LogCapture log;
    GameState::Synchronise();
    EXPECT_EQ(GameState::OtherProfileCount(), 1);
    EXPECT_EQ(GameState::CoinCount(), 11);
    EXPECT_TRUE(Logged(log, "Skipped a profile file not named by a device identifier: "));
}

TEST_F(GameStateTest, OldTextBoardsAreImportedOnce) {
    // Two old files feed one board: seven entries come in, the best five stay (700, 300, 120.5, 50
    // and 30), and 20 and 10 fall off. A line without a name is still an entry.
    WriteText(Local("high_scores.txt"), "name,score\nAnna,120.5,2,1\nBob,300,3,0\n,50,1,0\n");
    WriteText(Local("highscores.txt"), "name,score\nCleo,700,4,1\nDan,10,1,1\nEve,20,1,1\nFay,30,1,1\n");
    GameState::Synchronise();
    std::vector<std::string> names;
    for (const auto& e : *GameState::GetHighScoreEntries("high_scores")) {
        names.push_back(e->name);
        // Imported entries all count as submitted, whatever their line ends with, so SubmitScores
        // has nothing to send for them.
        EXPECT_TRUE(e->isSubmitted);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cleo", "Bob", "Anna", "", "Fay"}));
    EXPECT_EQ(GameState::GetHighScoreEntries("high_scores")->at(2)->score, 120.5f);
    EXPECT_FALSE(File::Exists(Local("high_scores.txt")));
    EXPECT_TRUE(File::Exists(Local("high_scores.bak")));
    EXPECT_TRUE(File::Exists(Local("highscores.bak")));

    // A second start finds only the ".bak" files.
    GameState::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::Synchronise();
    EXPECT_EQ(GameState::GetHighScoreEntries("high_scores")->size(), 5u);
}

TEST_F(GameStateTest, MalformedOldBoardLinesAreSkipped) {
    platform_test::LogCapture log;
    // Of the six lines after the heading, five are dropped: a score that is not a number, a line
    // without a score, an empty line, NaN, and control bytes. Dan has a score but no further
    // fields and is kept with rank 0.
    WriteText(Local("high_scores_2.txt"), "name,score\nAnna,abc,2,1\nBob\n\nCleo,NaN,1,1\nDan,40\n\x01\x02,\xff\n");
    GameState::Synchronise();
    const auto* entries = GameState::GetHighScoreEntries("high_scores_2");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front()->name, "Dan");
    EXPECT_EQ(entries->front()->rank, 0);
    EXPECT_TRUE(Logged(log, "Skipped 5 malformed lines of old leaderboard "));
    EXPECT_TRUE(File::Exists(Local("high_scores_2.bak")));
}

TEST_F(GameStateTest, AnOldBoardThatCannotBeMovedIsImportedAgainHarmlessly) {
    platform_test::LogCapture log;
    WriteText(Local("high_scores.txt"), "name,score\nAnna,100,1,1\n");
    // The move to .bak fails on the folder, so the text file stays and is found again at each
    // later import.
    ASSERT_TRUE(File::CreateDirectory(Local("high_scores.bak")));  // a folder in the way
    GameState::Synchronise();
    EXPECT_TRUE(Logged(log, "Failed to migrate leaderboard (high_scores): "));
    EXPECT_TRUE(File::Exists(Local("debugLog2.txt")));
    // The second import meets the same line, and the board still has one entry instead of two.
    GameState::PersistentProfile()->MigrateLeaderboard("high_scores", "high_scores");
    EXPECT_EQ(GameState::GetHighScoreEntries("high_scores")->size(), 1u);
}

// ---------------------------------------------------------------- the 1.1 migration

// An item catalog that takes the links' place when it wakes, as the real one is reached.
class ItemsForMigration : public engine::Behaviour {
public:
    // Static, so it outlives the component and the tests set it to zero before they create one.
    static inline int loads = 0;

protected:
    void Awake() override {
        // The links are filled before OnItemCatalogReady is called, because the migration started
        // there asks them for the item sets.
        auto& items = ProfileLinks::Get().items;
        items.present = [] { return true; };
        items.load = [] { ++loads; };
        // Gives the preference key of a set and its item names in order; a name that is not a set
        // gives nothing.
        items.itemSetNames = [](std::string_view name) -> std::optional<ItemSetNames> {
            if (name == "starting_skier") return ItemSetNames{"current_starting_skier", {"StartingSkier_Sleeping", "StartingSkier_Yeti"}};
            if (name == "slope") return ItemSetNames{"current_slope", {"Slope_01"}};
            return std::nullopt;
        };
        GameState::OnItemCatalogReady();
    }
};

TEST_F(GameStateTest, TheItemMigrationWaitsForTheItemCatalog) {
    Store(me, 0, [](Profile& p) { p.SetString("last_update_version", "1.1"); p.SetString("LastPlayerName", "Ann"); });
    // The old preference is a position in the set: 0 is StartingSkier_Sleeping and 1 is
    // StartingSkier_Yeti. The migration turns it into that item's name under the new key.
    PlayerPrefs::SetInt("CurrentStartingSkier", 1);
    GameState::Synchronise();  // the launcher's load: no game scene yet
    // The old key must survive a load without the catalog, since the position cannot be turned
    // into a name yet.
    EXPECT_TRUE(PlayerPrefs::HasKey("CurrentStartingSkier"));
    EXPECT_FALSE(GameState::HasKey("Slope_01_used"));

    ItemsForMigration::loads = 0;
    engine::GameObject::Create("Items")->AddComponent<ItemsForMigration>();
    EXPECT_EQ(PlayerPrefs::GetString("current_starting_skier"), "StartingSkier_Yeti");
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerName"), "Ann");
    EXPECT_EQ(GameState::GetInt("Slope_01_used"), 1);
    // The migration saves its own result, so Slope_01_used is on disk without a further Save.
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->GetInt("Slope_01_used"), 1);
}

TEST_F(GameStateTest, AfterALoadTheItemsAndChallengesAreRefreshed) {
    ItemsForMigration::loads = 0;
    engine::GameObject::Create("Items")->AddComponent<ItemsForMigration>();
    GameState::Synchronise();
    // The catalog woke before there was a profile, and the total of 1 covers that moment as well
    // as the load.
    EXPECT_EQ(ItemsForMigration::loads, 1);
    GameState::Synchronise();  // no load requested: only saves
    EXPECT_EQ(ItemsForMigration::loads, 1);
}

// ---------------------------------------------------------------- high scores and the social boards

class FakeSocial : public engine::Behaviour {
public:
    bool signedIn = true;
    bool succeed = true;
    std::vector<std::pair<std::string, int>> sent;
    // Answers are held here until Finish, so that a test can look at an entry between the sending
    // and the answer.
    std::vector<std::function<void(bool)>> pending;
    // Uses the value of succeed at the time of the call, so a test can set the outcome after the
    // scores were sent.
    void Finish() {
        for (auto& done : pending) done(succeed);
        pending.clear();
    }

protected:
    void Awake() override {
        auto& scores = ProfileLinks::Get().scores;
        scores.signedIn = [this] { return signedIn; };
        scores.submit = [this](const std::string& id, int32_t score, std::function<void(bool)> done) {
            sent.emplace_back(id, score);
            pending.push_back(std::move(done));
        };
    }
};

TEST_F(GameStateTest, HighScoresGoToTheSocialBoardsWhenSignedIn) {
    GameState::Synchronise();
    auto* social = engine::GameObject::Create("Social")->AddComponent<FakeSocial>();
    social->signedIn = false;
    // While signed out neither adding nor SubmitScores sends anything, and the entry stays unsent.
    auto quiet = GameState::AddHighScore("b", "n", 10.f, 1);
    GameState::SubmitScores();
    EXPECT_TRUE(social->sent.empty());
    EXPECT_FALSE(quiet->isSubmitted);

    social->signedIn = true;
    auto entry = GameState::AddHighScore("b", "m", 99.9f, 1);
    // Adding the score sends it without a call to SubmitScores, and the fraction is cut off, not
    // rounded: 99.9 goes out as 99.
    EXPECT_EQ(social->sent, (std::vector<std::pair<std::string, int>>{{"b", 99}}));
    // Being sent is not enough: the mark comes with a good answer.
    EXPECT_FALSE(entry->isSubmitted);
    social->Finish();
    EXPECT_TRUE(entry->isSubmitted);
}

TEST_F(GameStateTest, SubmitScoresSendsEachBoardsBestUnsentEntry) {
    GameState::Synchronise();
    GameState::AddHighScore("b", "done", 300.f, 1)->isSubmitted = true;
    // Added before the social component exists, so that adding does not send them and SubmitScores
    // finds both unsent.
    auto a = GameState::AddHighScore("b", "A", 200.f, 1);
    auto b = GameState::AddHighScore("b", "B", 100.f, 1);
    auto* social = engine::GameObject::Create("Social")->AddComponent<FakeSocial>();
    GameState::SubmitScores();
    EXPECT_EQ(social->sent, (std::vector<std::pair<std::string, int>>{{"b", 200}}));
    EXPECT_FALSE(a->isSubmitted);
    // The 300 was already submitted, so 200 is the best unsent score and the only one sent. The
    // 100 below it is marked at once without being sent, as the better score stands for it.
    EXPECT_TRUE(b->isSubmitted);
    social->succeed = false;
    social->Finish();
    EXPECT_FALSE(a->isSubmitted);
    // The failed answer left the 200 unsent, so it is sent again and this time marked.
    GameState::SubmitScores();
    social->succeed = true;
    social->Finish();
    EXPECT_TRUE(a->isSubmitted);
}

// ---------------------------------------------------------------- events of the file store

TEST_F(GameStateTest, FileStoreEvents) {
    auto* component = engine::GameObject::Create("GameState")->AddComponent<GameState>();
    EXPECT_EQ(GameState::Instance(), component);
    GameState::Synchronise();
    int requested = 0;
    // The handler holds a local variable by reference, so it is removed under the same key before
    // the test ends.
    GameState::OnLoadRequested.Add(this, [&] { ++requested; });

    GameState::PersistentProfile()->SetDate(DateTime(2020, 1, 1));
    // An update older than the profile's own date brings nothing new and is ignored; the one from
    // 2021 asks for a load and calls the handler once.
    CloudFileManager::OnFileUpdated(me + ".profile", DateTime(2019, 1, 1));
    EXPECT_FALSE(GameState::IsLoadRequested());
    CloudFileManager::OnFileUpdated(me + ".profile", DateTime(2021, 1, 1));
    EXPECT_TRUE(GameState::IsLoadRequested());
    EXPECT_EQ(requested, 1);

    // The key is cmd_delete_ plus the file name. A pending download of that file is then taken as
    // an order to delete it, and the key reads 0 afterwards, so that the order is not carried out
    // twice.
    GameState::SetInt("cmd_delete_x.profile", 1);
    platform_test::LogCapture log;
    CloudFileManager::OnFilePendingDownload("x.profile");
    EXPECT_TRUE(Logged(log, "Delete command for: x.profile"));
    EXPECT_EQ(GameState::PersistentProfile()->GetInt("cmd_delete_x.profile"), 0);
    GameState::OnLoadRequested.Remove(this);
}

TEST_F(GameStateTest, DeleteAllWipesStateAndFiles) {
    Store(Udid('B'), 100);
    GameState::Synchronise();
    GameState::SetInt("k", 1);
    GameState::DeleteAll();
    EXPECT_EQ(GameState::CoinCount(), 0);
    EXPECT_FALSE(GameState::HasKey("k"));
    EXPECT_EQ(GameState::OtherProfileCount(), 0);
    // Both devices' files go, in both folders; a file left in either could bring the old progress
    // back at the next load.
    EXPECT_TRUE(File::List(platform::Folders::PersistentDataPath()).empty());
    EXPECT_TRUE(File::List(platform::Folders::TemporaryCachePath()).empty());
}

TEST_F(GameStateTest, UseBeforeTheFirstLoadIsRefusedQuietly) {
    platform_test::LogCapture log;
    GameState::SetInt("k", 1);
    // Before the load, a read gives the caller's default, here 4, and a write is dropped with a
    // log line. AddHighScore returns null, so its result has to be checked this early.
    EXPECT_EQ(GameState::GetInt("k", 4), 4);
    EXPECT_EQ(GameState::CoinCount(), 0);
    EXPECT_FALSE(GameState::AddHighScore("b", "n", 1.f, 1));
    EXPECT_TRUE(Logged(log, "GameState.SetInt before the profile was loaded: k"));
}

// Saves off the frame: written in order by the save writer, on disk once waited for, and a failed one
// leaves the profile modified for the next save, as a save on the frame does.
TEST_F(GameStateTest, SavesOffTheFrameLandInOrderAndAFailedOneStaysModified) {
    GameState::Synchronise();
    GameState::IncrementCoinCount(5);
    GameState::SaveInBackground();
    GameState::IncrementCoinCount(7);
    GameState::SaveInBackground();  // written after the first
    // Already unmodified before the wait: the mark is cleared when the save is handed over, not
    // when it reaches the disk.
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    CloudFileManager::WaitForWrites();
    // 5 + 7 = 12. If the first save were written last, the file would say 5.
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->Coins(), 12);
    EXPECT_EQ(ReadFile(Backup(me + ".profile"), me)->Coins(), 12);

    const auto before = File::ReadAllBytes(ProfileFile(me));
    GameState::IncrementCoinCount(1);
    {
        platform_test::LogCapture log;
        File::SetWriteFaultForTesting([](const std::string&) { return true; });
        GameState::SaveInBackground();
        // The fault must stay set until the writer is done, because the write happens in its own
        // time and not inside SaveInBackground.
        CloudFileManager::WaitForWrites();
        File::SetWriteFaultForTesting(nullptr);
        EXPECT_TRUE(Logged(log, "Error saving profile (" + me + "): "));
    }
    // The failure found by the writer marks the profile as modified again, so the next Save has
    // something to write: 12 + 1 = 13.
    EXPECT_TRUE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(File::ReadAllBytes(ProfileFile(me)), before);  // the previous file stays whole
    GameState::Save();
    EXPECT_FALSE(GameState::PersistentProfile()->IsModified());
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->Coins(), 13);
}

// A process killed after a save was encoded but before the writer wrote it leaves the copies the
// previous save wrote, whole.
TEST_F(GameStateTest, AKillBetweenTheEncodingAndTheWriteLeavesThePreviousCopiesWhole) {
    GameState::Synchronise();
    GameState::IncrementCoinCount(3);
    GameState::Save();
    // Both copies with 3 coins, taken for a byte-by-byte comparison after the child process has
    // died.
    const auto local = File::ReadAllBytes(ProfileFile(me)), backup = File::ReadAllBytes(Backup(me + ".profile"));
    ASSERT_TRUE(local && backup);
    // The fast style forks without running the test again from its start, so the child begins with
    // the profile as it is loaded here.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The child holds the writer, so its save with 7 coins is encoded but not written, and the
    // signal ends it without any clean-up that could still flush it. It shares the folders with
    // the parent, which can therefore check what was left on disk.
    EXPECT_EXIT(
        {
            CloudFileManager::HoldWritesForTesting(true);
            GameState::IncrementCoinCount(4);
            GameState::SaveInBackground();
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(File::ReadAllBytes(ProfileFile(me)), local);
    EXPECT_EQ(File::ReadAllBytes(Backup(me + ".profile")), backup);
    EXPECT_EQ(ReadFile(ProfileFile(me), me)->Coins(), 3);
}

}  // namespace
