// The file store: the start-up restore from the backup folder, retried reads, listing, writes.
#include "PersistenceTest.h"

#include <filesystem>

using namespace persistence_test;

namespace {

// Runs the file store against real files in a local and a backup folder. Most tests place files
// with chosen contents and write times, make a store call, then read the result straight through
// File, so that the store's own retries and fallback cannot hide a wrong outcome. The restore from
// the backup folder happens at the first use of the store, so the restore tests must have both
// copies in place before they call LocalDocumentsPath. Failures are injected through hooks that
// are given the path and answer whether to fail.
class CloudFileManagerTest : public PersistenceTest {
protected:
    // Decodes the local copy only, never the backup; null when the file cannot be read.
    static std::shared_ptr<Profile> ReadLocal(const std::string& udid) {
        auto bytes = File::ReadAllBytes(Local(udid + ".profile"));
        return bytes ? Profile::Load(udid, *bytes, DateTime::MinValue, false) : nullptr;
    }
    static void WriteWithCoins(const std::string& path, const std::string& udid, int coins) {
        Profile p(udid);
        p.SetCoins(coins);
        WriteProfileFile(path, p);
    }
};

TEST_F(CloudFileManagerTest, BackupRestoreAtFirstUse) {
    enum class LocalCopy { Absent, Older, SameTime, Newer };
    struct Case {
        const char* name;
        LocalCopy local;
        int wantCoins;
    };
    // The backup holds 7 coins and the local copy 1, so the count tells which one won. At equal
    // times the local copy stays at 1: the backup has to be strictly newer to be used.
    const Case cases[] = {
        {"no local copy", LocalCopy::Absent, 7},
        {"older local copy", LocalCopy::Older, 7},
        {"local copy of the same time", LocalCopy::SameTime, 1},
        {"newer local copy", LocalCopy::Newer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the store unused again; without it only the first row would run the restore.
        ResetAll();
        const std::string udid = Udid('A');
        const std::string name = udid + ".profile";
        std::filesystem::remove(Local(name));
        WriteWithCoins(Backup(name), udid, 7);
        const DateTime backupTime = DateTime(2020, 6, 1, 12, 0);
        ASSERT_TRUE(File::SetLastWriteTimeUtc(Backup(name), backupTime));
        if (c.local != LocalCopy::Absent) {
            WriteWithCoins(Local(name), udid, 1);
            // Seconds against the backup's 12:00:00, so Older is 11:59:00 and Newer is 12:01:00.
            const double offset = c.local == LocalCopy::Older ? -60 : c.local == LocalCopy::Newer ? 60 : 0;
            ASSERT_TRUE(File::SetLastWriteTimeUtc(Local(name), backupTime.AddSeconds(offset)));
        }
        CloudFileManager::LocalDocumentsPath();  // first use
        auto local = ReadLocal(udid);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->Coins(), c.wantCoins);
    }
}

TEST_F(CloudFileManagerTest, ANewerBackupIsMergedIntoALocalCopyThatReadsWholeNotCopiedOverIt) {
    const std::string udid = Udid('A');
    const std::string name = udid + ".profile";
    Profile local(udid), backup(udid);
    // Each side has something the other lacks. A plain copy of the newer backup would leave 5
    // coins and lose Slope_03, while keeping the local file alone would miss tut_None; the merge
    // keeps both keys and the larger count, 300.
    local.SetCoins(300);
    local.SetInt("Slope_03", 1);
    backup.SetCoins(5);
    backup.SetInt("tut_None", 1);
    WriteProfileFile(Local(name), local);
    WriteProfileFile(Backup(name), backup);
    ASSERT_TRUE(File::SetLastWriteTimeUtc(Local(name), DateTime(2020, 6, 1, 12, 0)));
    ASSERT_TRUE(File::SetLastWriteTimeUtc(Backup(name), DateTime(2020, 6, 1, 12, 5)));
    CloudFileManager::LocalDocumentsPath();  // first use
    auto merged = ReadLocal(udid);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->Coins(), 300);
    EXPECT_EQ(merged->GetInt("Slope_03"), 1);
    EXPECT_EQ(merged->GetInt("tut_None"), 1);
}

TEST_F(CloudFileManagerTest, RestoreSkipsForeignRecordsAndStopsAtBrokenOnes) {
    platform_test::LogCapture log;
    // Listed in name order: a foreign record, a good one, a broken one, another good one.
    WriteWithCoins(Backup(Udid('A') + ".profile"), Udid('X'), 1);
    WriteWithCoins(Backup(Udid('B') + ".profile"), Udid('B'), 2);
    std::string broken = Udid('C');
    // The identifier's characters and one more byte, then encrypted: the record names the right
    // owner but ends straight after it, which is a different failure from a whole record of
    // another owner.
    std::vector<uint8_t> cut(broken.begin(), broken.end());
    cut.push_back(1);
    Profile::Encrypt(broken, cut);
    ASSERT_TRUE(File::WriteAllBytes(Backup(broken + ".profile"), cut));
    WriteWithCoins(Backup(Udid('D') + ".profile"), Udid('D'), 4);

    CloudFileManager::LocalDocumentsPath();
    EXPECT_TRUE(Logged(log, "Unable to load source profile: " + Backup(Udid('A') + ".profile")));
    EXPECT_TRUE(Logged(log, "Error migrating profiles: "));
    // The record inside A names X as its owner, so A is skipped and the pass goes on to B.
    EXPECT_FALSE(File::Exists(Local(Udid('A') + ".profile")));
    ASSERT_TRUE(ReadLocal(Udid('B')));
    EXPECT_EQ(ReadLocal(Udid('B'))->Coins(), 2);
    EXPECT_FALSE(File::Exists(Local(broken + ".profile")));
    // D is a good record, yet it is not restored, because the pass ended at C before reaching it.
    EXPECT_FALSE(File::Exists(Local(Udid('D') + ".profile")));
}

TEST_F(CloudFileManagerTest, MigrateWithMergeTakesTheLargerCoinsAndCanKeepTheSource) {
    platform_test::TempFolder other;
    Profile source(Udid('A'));
    source.SetCoins(3);
    source.SetInt("a", 1);
    Profile dest(Udid('A'));
    dest.SetCoins(9);
    dest.SetInt("b", 2);
    WriteProfileFile(other / (Udid('A') + ".profile"), source);
    WriteProfileFile(Local(Udid('A') + ".profile"), dest);
    // Coins take the larger of 3 and 9, not the sum of 12, while the keys a and b both survive.
    // Even with DeleteSource, a file with _backup added to its name remains in the source folder.
    CloudFileManager::MigrateProfiles(other.path(), platform::Folders::PersistentDataPath(),
                                      CloudFileManager::MigrateFlags::Merge | CloudFileManager::MigrateFlags::DeleteSource);
    auto merged = ReadLocal(Udid('A'));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->Coins(), 9);
    EXPECT_EQ(merged->GetInt("a"), 1);
    EXPECT_EQ(merged->GetInt("b"), 2);
    EXPECT_TRUE(File::Exists(other / (Udid('A') + ".profile_backup")));
}

TEST_F(CloudFileManagerTest, ReadsAreRetriedElevenTimes) {
    platform_test::LogCapture log;
    const std::string path = Local("f.profile");
    WriteText(path, "bytes");
    int failures = 0;
    // The counter is compared before it grows, so the attempts that see 0, 1 and 2 fail and the
    // fourth reads the bytes.
    CloudFileManager::SetReadFaultForTesting([&](const std::string&) { return failures++ < 3; });
    EXPECT_EQ(CloudFileManager::ReadAllBytes(path), (std::vector<uint8_t>{'b', 'y', 't', 'e', 's'}));

    failures = 0;
    // Fails each attempt, so the counter ends as the number of attempts made. It is compared
    // before the next read, which could raise it further.
    CloudFileManager::SetReadFaultForTesting([&](const std::string&) { return ++failures > 0; });
    EXPECT_FALSE(CloudFileManager::ReadAllBytes(path));
    EXPECT_EQ(failures, CloudFileManager::kReadAttempts);
    EXPECT_FALSE(CloudFileManager::ReadAllBytes(Local("missing.profile")));
}

TEST_F(CloudFileManagerTest, AnUnreadableLocalCopyDoesNotFallBackToTheBackup) {
    WriteText(Local("f.profile"), "local");
    WriteText(Backup("f.profile"), "backup");
    // The local file exists but cannot be read, and the result is empty rather than the backup's
    // bytes. The backup's six bytes come back only once the local file is gone.
    CloudFileManager::SetReadFaultForTesting([](const std::string& path) { return path == Local("f.profile"); });
    EXPECT_FALSE(CloudFileManager::ReadAllBytesLocalOrBackup("f.profile"));
    std::filesystem::remove(Local("f.profile"));
    EXPECT_EQ(CloudFileManager::ReadAllBytesLocalOrBackup("f.profile")->size(), 6u);

    // Both are outputs and start at values the call has to overwrite: the date becomes MinValue
    // and the flag false.
    DateTime date = DateTime(2020, 1, 1);
    bool isCloud = true;
    EXPECT_TRUE(CloudFileManager::ReadAllBytes("f.profile", true, date, isCloud));
    EXPECT_EQ(date, DateTime::MinValue);
    EXPECT_FALSE(isCloud);
}

TEST_F(CloudFileManagerTest, OversizedFilesAreRefusedUnread) {
    platform_test::LogCapture log;
    const std::string path = Local("big.profile");
    WriteText(path, "x");
    // One byte over the limit, made by stretching the file so that the test needs no buffer of
    // that size.
    std::filesystem::resize_file(path, CloudFileManager::kMaxFileBytes + 1);
    EXPECT_FALSE(CloudFileManager::ReadAllBytes(path));
    EXPECT_TRUE(Logged(log, "Profile file too large: " + path));
    // A size refusal is final: trying again could not make the file smaller.
    EXPECT_FALSE(Logged(log, "Read again path : "));
}

TEST_F(CloudFileManagerTest, WritesGoToBackupThenLocal) {
    DateTime date = DateTime(2020, 1, 1);
    bool toCloud = true;
    const std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_TRUE(CloudFileManager::WriteAllBytes("f.profile", bytes, true, date, toCloud));
    // The flag is an output and turns false, while the date passed in comes back unchanged.
    EXPECT_FALSE(toCloud);
    EXPECT_EQ(date, DateTime(2020, 1, 1));
    EXPECT_EQ(File::ReadAllBytes(Local("f.profile")), bytes);
    EXPECT_EQ(File::ReadAllBytes(Backup("f.profile")), bytes);
    // A local copy older than its backup would trigger a restore at the next start, so the backup
    // has to be written first. Equal times are allowed, as both writes can fall within one clock
    // tick.
    EXPECT_GE(*File::GetLastWriteTimeUtc(Local("f.profile")), *File::GetLastWriteTimeUtc(Backup("f.profile")));
    EXPECT_TRUE(CloudFileManager::Exists("f.profile"));

    // With true the local file survives; with false the store no longer finds the file at all.
    CloudFileManager::Delete("f.profile", true);
    EXPECT_TRUE(File::Exists(Local("f.profile")));
    CloudFileManager::Delete("f.profile", false);
    EXPECT_FALSE(CloudFileManager::Exists("f.profile"));
}

TEST_F(CloudFileManagerTest, FailedWritesReportFailureAndKeepTheOldFile) {
    const std::vector<uint8_t> before{1, 2, 3};
    // Much longer than the old three bytes, so a file left half written could not be mistaken for
    // either content.
    const std::vector<uint8_t> after(1000, 9);
    DateTime date;
    bool toCloud = false;
    ASSERT_TRUE(CloudFileManager::WriteAllBytes("f.profile", before, true, date, toCloud));

    struct Case {
        const char* name;
        std::function<void()> fault;
        bool ok;
        const char* logged;
    };
    // The return value follows the local copy alone: a failed backup write is logged, but the call
    // still reports success and the local file has the new bytes.
    const Case cases[] = {
        {"local write stops halfway",
         [] { File::SetWriteFaultForTesting([](const std::string& p) { return p == Local("f.profile"); }); }, false,
         "Failed to save local file: "},
        {"backup write stops halfway",
         [] { File::SetWriteFaultForTesting([](const std::string& p) { return p == Backup("f.profile"); }); }, true,
         "Failed to save backup file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::LogCapture log;
        c.fault();
        EXPECT_EQ(CloudFileManager::WriteAllBytes("f.profile", after, true, date, toCloud), c.ok);
        File::SetWriteFaultForTesting(nullptr);
        EXPECT_TRUE(Logged(log, c.logged));
        EXPECT_EQ(File::ReadAllBytes(Local("f.profile")), c.ok ? after : before);
        // Puts the three old bytes back in both folders, so the next row starts from the same
        // state.
        ASSERT_TRUE(CloudFileManager::WriteAllBytes("f.profile", before, true, date, toCloud));
    }

    platform_test::LogCapture log;
    std::filesystem::remove_all(platform::Folders::PersistentDataPath());
    EXPECT_FALSE(CloudFileManager::WriteAllBytes("f.profile", after, true, date, toCloud));
    EXPECT_TRUE(Logged(log, "dir not exist: " + platform::Folders::PersistentDataPath()));
}

TEST_F(CloudFileManagerTest, ListingFallsBackToTheBackupFolder) {
    // An empty folder gives an empty list, unlike the last check, where both folders are gone and
    // there is no list.
    EXPECT_EQ(CloudFileManager::ListAllFiles("*.profile"), std::vector<std::string>{});
    WriteText(Local("a.profile"), "a");
    WriteText(Local("a.txt"), "a");
    WriteText(Backup("b.profile"), "b");
    // The backup is not consulted while the local folder exists, so b.profile is absent here;
    // a.txt fails the pattern.
    EXPECT_EQ(CloudFileManager::ListAllFiles("*.profile"), std::vector<std::string>{Local("a.profile")});
    std::filesystem::remove_all(platform::Folders::PersistentDataPath());
    EXPECT_EQ(CloudFileManager::ListAllFiles("*.profile"), std::vector<std::string>{Backup("b.profile")});
    std::filesystem::remove_all(platform::Folders::TemporaryCachePath());
    EXPECT_FALSE(CloudFileManager::ListAllFiles("*.profile"));
}

}  // namespace
