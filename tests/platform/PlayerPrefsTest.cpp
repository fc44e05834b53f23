/*
 * Runs the preferences store against a real file in a temporary folder, checking what survives a
 * reload, what a failed write or a damaged file leaves behind, and what is logged on the way. The
 * store is static, so the fixture gives every test its own start: it points the folders at a fresh
 * root and drops the store's memory, and undoes both afterwards. The usual path is to set values,
 * save, restart and then read, so that the last reads come from the disk and not from memory.
 */
#include "platform/PlayerPrefs.h"

#include "platform/File.h"
#include "platform/Folders.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::File;
using platform::Folders;
using platform::PlayerPrefs;
using platform_test::LogCapture;
using platform_test::TempFolder;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before prefsPath is computed, so that the path lies in this test's own folder.
        Folders::Configure(root.path());
        PlayerPrefs::ResetForTesting();
        prefsPath = File::Combine(Folders::PersistentDataPath(), PlayerPrefs::FileName);
    }
    void TearDown() override {
        // Runs even when an ASSERT ends a test early, so a write fault left in place cannot make
        // the writes of later tests fail.
        File::SetWriteFaultForTesting(nullptr);
        PlayerPrefs::ResetForTesting();
        Folders::Configure(std::nullopt);
    }
    // Drops the memory so the next call reads what is on disk, as the next start of the game would.
    static void Restart() { PlayerPrefs::ResetForTesting(); }

    // Members are destroyed after TearDown, so the folder goes away only once Folders no longer
    // points at it.
    TempFolder root;
    LogCapture log;
    std::string prefsPath;
};

TEST_F(PlayerPrefsTest, EachTypeSurvivesARestart) {
    PlayerPrefs::SetInt("SFXDisabled", 1);
    PlayerPrefs::SetInt("negative", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("volume", 0.1f);
    // This and the next value sit at the ends of the normal float range. The reads below compare
    // exactly, so the file has to hold enough digits to give back the same bits.
    PlayerPrefs::SetFloat("tiny", 1.17549435e-38f);
    PlayerPrefs::SetFloat("huge", -3.4028235e38f);
    // JSON has no number for infinity or NaN, so these two need a form of their own in the file.
    PlayerPrefs::SetFloat("unbounded", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("undefined", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("udid", "0123456789ABCDEF0123456789ABCDEF01234567");
    // Multi-byte characters, quotes, a line break and a backslash go through the escaping of the
    // JSON text and back.
    PlayerPrefs::SetString("LastPlayerName", "滑雪者 \"quoted\"\n\\");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();

    EXPECT_EQ(PlayerPrefs::GetInt("SFXDisabled"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.17549435e-38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), -3.4028235e38f);
    EXPECT_EQ(PlayerPrefs::GetFloat("unbounded"), std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct value.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("undefined")));
    EXPECT_EQ(PlayerPrefs::GetString("udid"), "0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerName"), "滑雪者 \"quoted\"\n\\");
    // HasKey and the non-empty default tell a stored empty string from a key that is missing.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherTypesGiveTheDefault) {
    PlayerPrefs::SetInt("count", 3);
    PlayerPrefs::SetFloat("ratio", 0.5f);
    PlayerPrefs::SetString("name", "x");

    EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
    // A getter does not convert between types: 0.5 is not cut to 0, and 3 is not read as 3.0 or
    // "3" below. The defaults differ from such results, so a conversion would show.
    EXPECT_EQ(PlayerPrefs::GetInt("ratio", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("count", -1.f), -1.f);
    EXPECT_EQ(PlayerPrefs::GetString("count", "d"), "d");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_TRUE(PlayerPrefs::HasKey("ratio"));
}

// A key holds one value, whatever its type. If the int stayed beside the string, the file would
// carry an entry with two types, which loading drops.
TEST_F(PlayerPrefsTest, SettingAnotherTypeReplacesTheValue) {
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::SetString("k", "five");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();

    EXPECT_EQ(PlayerPrefs::GetString("k"), "five");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheDisk) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("gift_id", "g");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();

    // The restart emptied the memory, so the delete has to work on keys that so far exist only in
    // the file. The unknown key after it is simply ignored.
    PlayerPrefs::DeleteKey("gift_id");
    PlayerPrefs::DeleteKey("never-there");
    EXPECT_FALSE(PlayerPrefs::HasKey("gift_id"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("gift_id"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(File::Exists(prefsPath));  // nothing to write yet

    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(File::Delete(prefsPath));  // a later write would bring it back

    // Neither call changes the contents, so nothing is pending and Save reports success without
    // touching the disk.
    PlayerPrefs::SetInt("a", 1);  // the same value
    PlayerPrefs::DeleteKey("absent");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(File::Exists(prefsPath));

    // Memory still holds 1 although the file is gone, so 2 is a real change and the file is
    // written again.
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(File::Exists(prefsPath));
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsTheOldFileAndRetriesLater) {
    PlayerPrefs::SetString("udid", "first");
    ASSERT_TRUE(PlayerPrefs::Save());
    const auto saved = File::ReadAllText(prefsPath);

    PlayerPrefs::SetString("udid", "second");
    // A fault function that returns true for every path makes the write fail.
    File::SetWriteFaultForTesting([](const std::string&) { return true; });
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(File::ReadAllText(prefsPath), saved);
    EXPECT_EQ(log.Errors().size(), 1u);

    File::SetWriteFaultForTesting(nullptr);
    // Nothing is set between the two saves, so this one writes "second" only if the failed save
    // left the change pending.
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("udid"), "second");
}

TEST_F(PlayerPrefsTest, FileIsReadOnFirstUseOnly) {
    // SetUp left the store unloaded, so this file is in place before the first getter reads it.
    ASSERT_TRUE(File::WriteAllText(prefsPath, R"({"hd_enabled": {"int": 1}})"));
    EXPECT_EQ(PlayerPrefs::GetInt("hd_enabled"), 1);
    // Changes made to the file behind the game's back are not seen until the next start.
    ASSERT_TRUE(File::WriteAllText(prefsPath, R"({"hd_enabled": {"int": 0}})"));
    EXPECT_EQ(PlayerPrefs::GetInt("hd_enabled"), 1);
}

struct CorruptCase {
    const char* name;
    // A std::string and not a char pointer, because the binary case starts with a zero byte that
    // would end a C string.
    std::string content;
};

class CorruptPrefs : public PlayerPrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefs, AreSetAsideWithOneLogLineAndNotOverwritten) {
    const std::string& content = GetParam().content;
    ASSERT_TRUE(File::WriteAllText(prefsPath, content));
    // Lists the folder anew on every call, so later checks see the files as they are then.
    const auto kept = [&] { return File::List(Folders::PersistentDataPath(), "prefs.json.corrupt-*"); };

    // This first read loads the file, finds it damaged and moves it aside. The GetInt after it
    // must not log a second error.
    EXPECT_FALSE(PlayerPrefs::HasKey("udid"));
    EXPECT_EQ(PlayerPrefs::GetInt("SFXDisabled", 9), 9);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(prefsPath), std::string::npos) << log.Errors()[0];
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(File::ReadAllText(kept()[0]), content);

    PlayerPrefs::SetString("udid", "fresh");
    ASSERT_TRUE(PlayerPrefs::Save());
    // The save creates a new file under the normal name, and the damaged content stays untouched
    // beside it.
    EXPECT_EQ(File::ReadAllText(kept()[0]), content);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("udid"), "fresh");
    EXPECT_EQ(log.Errors().size(), 1u);
}

// An empty file counts as damaged, not as a store without keys, and so does valid JSON that is not
// an object. The length 10 covers three raw bytes and the seven letters of "garbage". The names
// become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    PlayerPrefs, CorruptPrefs,
    ::testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"Truncated", R"({"udid": {"string": "AB)"},
                      CorruptCase{"Binary", std::string("\0\xFF\x13garbage", 10)},
                      CorruptCase{"NotAnObject", R"([1, 2, 3])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPrefsTest, ABadEntryIsDroppedAloneAndTheOthersStay) {
    // Each entry is put in front of two good ones in the same file. 4294967296 is 2^32, which
    // would wrap to 0 if it were cut to 32 bits, and 1e300 fits a double but not a float.
    const char* bad[] = {
        R"("x")",                      // untyped
        R"({"date": "AB"})",           // unknown type
        R"({"int": "1"})",             // wrong value type
        R"({"int": 1.5})",             // fraction as int
        R"({"int": 4294967296})",      // out of range
        R"({"float": 1e300})",         // out of range
        R"({"string": "AB", "int": 1})",  // two types
        R"({"int": [1, 2]})",
    };
    const std::string udid = "0123456789ABCDEF0123456789ABCDEF01234567";
    for (const char* entry : bad) {
        SCOPED_TRACE(entry);
        Restart();
        // Starts empty for each entry, so the count below covers this load alone, while the
        // fixture's log runs through the whole loop.
        LogCapture lines;
        ASSERT_TRUE(File::WriteAllText(prefsPath, std::string(R"({"PlayEndTimes": )") + entry + R"(, "udid": {"string": ")" +
                                                      udid + R"("}, "SFXDisabled": {"int": 1}})"));
        EXPECT_EQ(PlayerPrefs::GetString("udid"), udid);
        EXPECT_EQ(PlayerPrefs::GetInt("SFXDisabled"), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("PlayEndTimes"));
        // One warning and no error: the loss of a single entry does not condemn the file, so no
        // set-aside copy appears either.
        ASSERT_EQ(lines.lines.size(), 1u);
        EXPECT_EQ(lines.lines[0].type, engine::LogType::Warning);
        EXPECT_NE(lines.lines[0].text.find("\"PlayEndTimes\""), std::string::npos) << lines.lines[0].text;
        EXPECT_TRUE(File::List(Folders::PersistentDataPath(), "prefs.json.corrupt-*").empty());
        // The next save writes the good entries back without the bad one.
        PlayerPrefs::SetInt("PlayEndTimes", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("udid"), udid);
        EXPECT_EQ(PlayerPrefs::GetInt("PlayEndTimes"), 2);
    }
}

TEST_F(PlayerPrefsTest, CorruptFileThatCannotBeSetAsideIsNeverOverwritten) {
    ASSERT_TRUE(File::WriteAllText(prefsPath, "{broken"));
    // A folder in the place of the name the copy gets: a file cannot be renamed onto it.
    platform::DateTime::SetNowForTesting(platform::DateTime(2020, 1, 2, 3, 4, 5));
    ASSERT_TRUE(File::CreateDirectory(prefsPath + ".corrupt-20200102T030405000Z/taken"));

    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    ASSERT_EQ(log.Errors().size(), 1u);
    PlayerPrefs::SetInt("x", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);  // the game runs on in memory
    // The damaged file is still the sole copy of its content, so Save refuses and gives up the new
    // value on disk instead.
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(File::ReadAllText(prefsPath), "{broken");
    platform::DateTime::SetNowForTesting(std::nullopt);
}

TEST_F(PlayerPrefsTest, FolderInThePlaceOfTheFileFailsTheSave) {
    // A folder under the file's name makes the write impossible. Save has to report that and must
    // not clear the folder away to make room.
    ASSERT_TRUE(File::CreateDirectory(prefsPath));
    PlayerPrefs::SetInt("x", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(File::DirectoryExists(prefsPath));
}

}  // namespace
