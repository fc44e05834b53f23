/*
 * Exercises file operations on a real temporary folder: atomic writes with injected faults,
 * reading, listing, deleting, moving, file times, path text, damaged copies set aside, and
 * leftovers of interrupted writes. The FileTest fixture supplies the folder and a log capture, and
 * two parameterized suites build on it. A fault is set through a hook that is static in File, so
 * the fixture clears it after each test. Failed writes are judged by the answer, by what is left
 * in the folder and by the errors logged.
 */
#include "platform/File.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include <unistd.h>

using platform::DateTime;
using platform::File;
using platform_test::LogCapture;
using platform_test::TempFolder;

namespace {

// The braces choose the vector's constructor from two iterators, so one char becomes one byte and
// embedded zeros are kept.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Every name in the folder, hidden temporary files included.
std::vector<std::string> Entries(const std::string& folder) {
    // A directory iterator gives names in no fixed order, so they are sorted before a test
    // compares them. Folders are listed here too, unlike in File::List.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileTest : public ::testing::Test {
protected:
    // The hook would outlive the test. Left in place it could fail the writes of later tests, or
    // run a lambda whose captured locals are gone.
    void TearDown() override { File::SetWriteFaultForTesting(nullptr); }

    void FailWritesTo(const std::string& path) {
        // The path is captured by value because the hook is called after this method has returned.
        // The match is on the whole path, so writes to other files go through.
        File::SetWriteFaultForTesting([path](const std::string& p) { return p == path; });
    }

    TempFolder dir;
    LogCapture log;
};

// --- atomic writes -------------------------------------------------------------------------------

struct FailedWriteCase {
    // Becomes the last part of the test's name, so GoogleTest wants it unique and made of letters,
    // digits and underscores.
    const char* name;
    std::optional<std::string> oldContent;  // nullopt: no file before the write
    std::string newContent;
    bool asText;
};

class FailedWrite : public FileTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWrite, KeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
    const auto& c = GetParam();
    const std::string path = dir / "player.profile";
    if (c.oldContent) {
        ASSERT_TRUE(File::WriteAllText(path, *c.oldContent));
    }
    // The fault is set after the old content is written, since that write goes to the same path
    // and would fail as well.
    FailWritesTo(path);

    const bool written = c.asText ? File::WriteAllText(path, c.newContent) : File::WriteAllBytes(path, Bytes(c.newContent));

    EXPECT_FALSE(written);
    if (c.oldContent) {
        EXPECT_EQ(File::ReadAllText(path), c.oldContent);
        // The whole folder is compared, not just the target, so a temporary file left beside it
        // fails the test too.
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"player.profile"});
    } else {
        EXPECT_FALSE(File::Exists(path));
        EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{});
    }
    // One failed write logs exactly one error, and the error names the target path rather than
    // just a temporary one.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(path), std::string::npos) << log.Errors()[0];
}

// The cases cover text and bytes, with and without an old file. The last one writes empty content
// over an old file: a writer that emptied the target before failing would leave the very result
// that a success gives, so the old content has to be read back.
INSTANTIATE_TEST_SUITE_P(
    File, FailedWrite,
    ::testing::Values(FailedWriteCase{"TextOverOldFile", "old and precious", "new content that never lands", true},
                      FailedWriteCase{"BytesOverOldFile", "old and precious", std::string(200'000, 'x'), false},
                      FailedWriteCase{"TextNoOldFile", std::nullopt, "fresh", true},
                      FailedWriteCase{"BytesNoOldFile", std::nullopt, std::string(70'000, '\0'), false},
                      FailedWriteCase{"EmptyOverOldFile", "old", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, WriteFaultOnlyHitsTheFileItNames) {
    const std::string failing = dir / "a.txt";
    const std::string other = dir / "b.txt";
    std::vector<std::string> asked;
    // The hook is asked once for each write, with the path the caller gave, and it is asked also
    // for writes it lets through. It holds references to locals of this test, so no write may
    // happen between the end of the test body and the reset in TearDown.
    File::SetWriteFaultForTesting([&](const std::string& p) {
        asked.push_back(p);
        return p == failing;
    });

    EXPECT_FALSE(File::WriteAllText(failing, "x"));
    EXPECT_TRUE(File::WriteAllText(other, "y"));

    EXPECT_EQ(asked, (std::vector<std::string>{failing, other}));
    EXPECT_EQ(File::ReadAllText(other), "y");
}

TEST_F(FileTest, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
    const std::string path = dir / "debugLog.txt";
    // The second content is shorter on purpose. Written in place without cutting the file,
    // "second" would cover just "first," and leave "second longer content".
    ASSERT_TRUE(File::WriteAllText(path, "first, longer content"));
    ASSERT_TRUE(File::WriteAllBytes(path, Bytes("second")));

    EXPECT_EQ(File::ReadAllText(path), "second");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"debugLog.txt"});
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(FileTest, WritesThatCannotHappenReportFailure) {
    std::filesystem::create_directory(dir / "folder");
    // Three separate reasons to fail: the parent folder is missing, the target is itself a folder,
    // and the path ends in a slash and so names no file.
    const std::string cases[] = {dir / "missing/file.txt", dir / "folder", dir.path() + "/"};
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        // The log is emptied for each case so that the count below belongs to one write.
        log.lines.clear();
        EXPECT_FALSE(File::WriteAllText(path, "x"));
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_FALSE(File::LastError().empty());
    }
    EXPECT_TRUE(File::DirectoryExists(dir / "folder"));
    // List leaves out folders, so an empty answer means that none of the failed writes left a file
    // behind.
    EXPECT_EQ(File::List(dir.path()), std::vector<std::string>{});
}

// --- reading -------------------------------------------------------------------------------------

TEST_F(FileTest, ReadGivesTheBytesWritten) {
    const std::string path = dir / "gift.profile";
    // The zeros would end a C string early, and 0xFF and 0x80 do not form valid UTF-8. The text
    // read has to return them unchanged, without stopping or decoding.
    const std::vector<uint8_t> bytes = {0, 1, 0xFF, 0x80, 0, 'a'};
    ASSERT_TRUE(File::WriteAllBytes(path, bytes));

    EXPECT_EQ(File::ReadAllBytes(path), bytes);
    EXPECT_EQ(File::ReadAllText(path), std::string(bytes.begin(), bytes.end()));
}

TEST_F(FileTest, ReadOfWhatIsNoFileGivesNothing) {
    // A folder counts as no file. Both reads answer nullopt and not empty content, so a caller can
    // tell this from a file that exists and is empty.
    for (const auto& path : {dir / "absent.txt", dir.path()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(File::ReadAllBytes(path), std::nullopt);
        EXPECT_EQ(File::ReadAllText(path), std::nullopt);
        EXPECT_NE(File::LastError().find(path), std::string::npos) << File::LastError();
    }
}

TEST_F(FileTest, BoundedReadRefusesLargerFilesUnread) {
    const std::string path = dir / "board.txt";
    ASSERT_TRUE(File::WriteAllText(path, "0123456789"));
    EXPECT_EQ(File::Size(path), 10u);
    // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9. A refused file
    // yields nothing at all, not its first nine bytes.
    EXPECT_EQ(File::ReadAllBytes(path, 10)->size(), 10u);
    EXPECT_EQ(File::ReadAllBytes(path, 9), std::nullopt);
    EXPECT_NE(File::LastError().find("more than the 9"), std::string::npos) << File::LastError();
    EXPECT_EQ(File::ReadAllBytes(dir / "absent", 100), std::nullopt);
    EXPECT_EQ(File::Size(dir / "absent"), std::nullopt);
}

// --- folders, listing, deleting, moving ---------------------------------------------------------

TEST_F(FileTest, ExistsTellsFilesFromFolders) {
    const std::string file = dir / "f.txt";
    ASSERT_TRUE(File::WriteAllText(file, ""));
    // Missing parents are made along the way, so a single call is enough for three levels.
    ASSERT_TRUE(File::CreateDirectory(dir / "a/b/c"));

    EXPECT_TRUE(File::Exists(file));
    EXPECT_FALSE(File::DirectoryExists(file));
    EXPECT_TRUE(File::DirectoryExists(dir / "a/b/c"));
    EXPECT_FALSE(File::Exists(dir / "a/b/c"));
    EXPECT_FALSE(File::Exists(dir / "nothing"));
    EXPECT_TRUE(File::CreateDirectory(dir / "a/b/c"));  // already there
    EXPECT_FALSE(File::CreateDirectory(file + "/sub"));  // a file is in the way
}

struct ListCase {
    const char* pattern;
    std::vector<std::string> names;
};

class FileList : public FileTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FileList, AnswersMatchingFilesDirectlyInTheFolderSorted) {
    for (const char* name : {"b.profile", "a.profile", "c.txt", "a.profile.bak", "x.PROFILE", ".profile", "ab.txt"})
        ASSERT_TRUE(File::WriteAllText(dir / name, name));
    // This folder matches "*.profile" by name, and the file inside it lies one level too deep.
    // Neither may appear in a listing.
    ASSERT_TRUE(File::CreateDirectory(dir / "d.profile"));
    ASSERT_TRUE(File::WriteAllText(dir / "d.profile/e.profile", ""));

    std::vector<std::string> expected;
    // List answers names joined to the folder, so the expected names are joined the same way.
    // Their order is compared too, so the cases have to give them sorted.
    for (const auto& name : GetParam().names) expected.push_back(dir / name);
    EXPECT_EQ(File::List(dir.path(), GetParam().pattern), expected);
}

// Matching respects case, so "*.profile" passes over x.PROFILE. A star may stand for nothing,
// which lets in ".profile", while "?" needs exactly one character and so takes c.txt but not
// ab.txt. "*.*.*" asks for two dots, which a.profile.bak alone has. Sorting goes by character
// code: the dot comes before letters, which puts a.profile.bak ahead of ab.txt.
INSTANTIATE_TEST_SUITE_P(
    File, FileList,
    ::testing::Values(ListCase{"*.profile", {".profile", "a.profile", "b.profile"}},
                      ListCase{"*", {".profile", "a.profile", "a.profile.bak", "ab.txt", "b.profile", "c.txt", "x.PROFILE"}},
                      ListCase{"?.txt", {"c.txt"}},
                      ListCase{"a*", {"a.profile", "a.profile.bak", "ab.txt"}},
                      ListCase{"*.*.*", {"a.profile.bak"}},
                      ListCase{"c.txt", {"c.txt"}},
                      ListCase{"*.zip", {}}));

TEST_F(FileTest, ListOfMissingFolderIsEmpty) { EXPECT_TRUE(File::List(dir / "absent", "*").empty()); }

// Success means that no file is left at the path, so deleting twice is no error. A folder is
// refused and stays where it is.
TEST_F(FileTest, DeleteRemovesFilesOnly) {
    const std::string file = dir / "old.profile";
    ASSERT_TRUE(File::WriteAllText(file, "x"));
    ASSERT_TRUE(File::CreateDirectory(dir / "sub"));

    EXPECT_TRUE(File::Delete(file));
    EXPECT_FALSE(File::Exists(file));
    EXPECT_TRUE(File::Delete(file));  // already gone
    EXPECT_FALSE(File::Delete(dir / "sub"));
    EXPECT_TRUE(File::DirectoryExists(dir / "sub"));
}

TEST_F(FileTest, MoveRenamesReplacingTheDestination) {
    const std::string from = dir / "highscores.txt";
    const std::string to = dir / "highscores.bak";
    ASSERT_TRUE(File::WriteAllText(from, "new"));
    ASSERT_TRUE(File::WriteAllText(to, "older"));

    EXPECT_TRUE(File::Move(from, to));
    EXPECT_FALSE(File::Exists(from));
    EXPECT_EQ(File::ReadAllText(to), "new");

    // A move without a source must fail and leave the destination as it was, otherwise a failed
    // backup would cost the last good copy.
    EXPECT_FALSE(File::Move(dir / "absent", to));
    EXPECT_EQ(File::ReadAllText(to), "new");
}

TEST_F(FileTest, DeleteFilesInLeavesSubfoldersAlone) {
    for (const char* name : {"a.profile", "b.txt", "sub/c.profile"}) {
        // "sub/c.profile" needs its folder before it can be written. For the other names the
        // parent is the temporary folder itself, which CreateDirectory accepts as already there.
        ASSERT_TRUE(File::CreateDirectory(std::filesystem::path(dir / name).parent_path().string()));
        ASSERT_TRUE(File::WriteAllText(dir / name, "x"));
    }

    EXPECT_TRUE(File::DeleteFilesIn(dir.path()));
    EXPECT_TRUE(File::List(dir.path()).empty());
    EXPECT_TRUE(File::Exists(dir / "sub/c.profile"));
    // A missing folder is a failure here, whereas List answers it with an empty list.
    EXPECT_FALSE(File::DeleteFilesIn(dir / "absent"));
}

// --- file times ---------------------------------------------------------------------------------

TEST_F(FileTest, WriteTimeReadsBackAsSet) {
    const std::string path = dir / "t.profile";
    ASSERT_TRUE(File::WriteAllText(path, "x"));
    // The times carry milliseconds, and the one in 1965 lies before the Unix epoch. A POSIX
    // timespec needs nanoseconds from 0 to 999'999'999, so its 5 milliseconds count forward from a
    // negative number of whole seconds. Rounding towards zero would put that time a second off.
    for (const DateTime& time : {DateTime(2012, 10, 25, 8, 30, 15, 250), DateTime(1999, 12, 31, 23, 59, 59),
                                 DateTime(1965, 6, 1, 12, 0, 0, 5)}) {
        SCOPED_TRACE(time.ToShortString());
        ASSERT_TRUE(File::SetLastWriteTimeUtc(path, time));
        EXPECT_EQ(File::GetLastWriteTimeUtc(path), time);
    }
}

TEST_F(FileTest, WriteTimeOfNewFileIsNow) {
    const std::string path = dir / "now.txt";
    // Two seconds of slack on either side allow for file time stamps that are coarser than, or
    // slightly behind, the clock read by UtcNow. The comparison works with the system's clock, so
    // no testing instant may be left set.
    const DateTime before = DateTime::UtcNow().AddSeconds(-2);
    ASSERT_TRUE(File::WriteAllText(path, "x"));
    const auto written = File::GetLastWriteTimeUtc(path);
    const auto accessed = File::GetLastAccessTimeUtc(path);

    // Both optionals are dereferenced below, so a missing time has to end the test here.
    ASSERT_TRUE(written && accessed);
    EXPECT_EQ(written->Kind(), platform::DateTimeKind::Utc);
    EXPECT_GE(*written, before);
    EXPECT_LE(*written, DateTime::UtcNow().AddSeconds(2));
    EXPECT_GE(*accessed, before);
}

TEST_F(FileTest, TimesOfMissingFileAreNothing) {
    EXPECT_EQ(File::GetLastWriteTimeUtc(dir / "absent"), std::nullopt);
    EXPECT_EQ(File::GetLastAccessTimeUtc(dir / "absent"), std::nullopt);
    EXPECT_FALSE(File::SetLastWriteTimeUtc(dir / "absent", DateTime(2020, 1, 1)));
}

// --- path text ----------------------------------------------------------------------------------

TEST(FilePath, GetDirectoryName) {
    // The text is cut at its last slash. Without a slash the answer is ".", the root keeps its
    // slash, and a trailing slash counts as an empty file name, so "a/b/" gives "a/b".
    const std::pair<const char*, const char*> cases[] = {
        {"/data/ski/x.profile", "/data/ski"}, {"x.profile", "."}, {"/x", "/"}, {"a/b/", "a/b"}};
    for (auto [path, folder] : cases) EXPECT_EQ(File::GetDirectoryName(path), folder) << path;
}

TEST(FilePath, Combine) {
    // Exactly one slash joins the parts, whether or not the first one ends in a slash. An empty
    // part adds none, and an absolute second part replaces the first.
    struct Case {
        const char *a, *b, *joined;
    } cases[] = {
        {"/data", "x.profile", "/data/x.profile"}, {"/data/", "x.profile", "/data/x.profile"},
        {"", "x.profile", "x.profile"},           {"/data", "", "/data"},
        {"/data", "/abs/x", "/abs/x"},             {"rel", "sub/x", "rel/sub/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(File::Combine(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(FilePath, NameParts) {
    // The name follows the last slash and the extension starts at the last dot within that name,
    // so the dot in "/data.d/noext" does not count. A trailing dot gives no extension and is
    // dropped from the stem, while ".hidden" is all extension. std::filesystem::path splits both
    // of these differently, so it cannot simply take over here.
    struct Case {
        const char *path, *name, *stem, *extension;
    } cases[] = {
        {"/data/ABC.profile", "ABC.profile", "ABC", ".profile"},
        {"ABC.profile", "ABC.profile", "ABC", ".profile"},
        {"/data/a.profile.bak", "a.profile.bak", "a.profile", ".bak"},
        {"/data/noext", "noext", "noext", ""},
        {"/data/trailing.", "trailing.", "trailing", ""},
        {"/data/.hidden", ".hidden", "", ".hidden"},
        {"/data.d/noext", "noext", "noext", ""},
        {"/data/", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(File::GetFileName(c.path), c.name);
        EXPECT_EQ(File::GetFileNameWithoutExtension(c.path), c.stem);
        EXPECT_EQ(File::GetExtension(c.path), c.extension);
    }
}

// --- damaged copies and interrupted writes ------------------------------------------------------

TEST_F(FileTest, SetAsideKeepsEachCopyUnderItsOwnNameAndOnlyTheNewestFew) {
    const std::string path = dir / "A.profile";
    std::vector<std::string> asides;
    // The rounds follow each other quickly, so several copies may fall on the same time stamp.
    // Their names still have to differ and to sort in the order they were made.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(File::WriteAllText(path, "copy " + std::to_string(i)));
        const auto aside = File::SetAside(path, "bad", 3);
        ASSERT_TRUE(aside);
        EXPECT_FALSE(File::Exists(path));
        asides.push_back(*aside);
    }
    // A second damage never overwrites the first kept copy; past three, the oldest go.
    EXPECT_EQ(std::set<std::string>(asides.begin(), asides.end()).size(), 5u);
    // With a limit of 3, the fourth round removes copy 0 and the fifth removes copy 1, which
    // leaves 2, 3 and 4.
    EXPECT_EQ(File::List(dir.path(), "A.profile.bad-*"), (std::vector<std::string>{asides[2], asides[3], asides[4]}));
    for (int i = 2; i < 5; ++i) EXPECT_EQ(File::ReadAllText(asides[size_t(i)]), "copy " + std::to_string(i));
    // Out of the profile listing, and nothing else in the folder is touched.
    EXPECT_TRUE(File::List(dir.path(), "*.profile").empty());
    EXPECT_FALSE(File::SetAside(dir / "missing.profile", "bad"));
}

TEST_F(FileTest, SetAsideNeverDeletesTheCopyItJustMadeWhenOlderCopiesSortAfterIt) {
    // Copies made under a later clock (the window's) sort after one the headless calendar makes.
    const std::string path = dir / "A.profile";
    // The stamp in the name is what orders the copies. One made under a clock earlier than 2027
    // sorts before all three, so pruning purely by name would delete the copy just made.
    for (const char* later : {"20270101T000000000Z", "20270102T000000000Z", "20270103T000000000Z"})
        ASSERT_TRUE(File::WriteAllText(path + ".bad-" + later, "older"));
    ASSERT_TRUE(File::WriteAllText(path, "newest"));
    const auto aside = File::SetAside(path, "bad", 3);
    ASSERT_TRUE(aside);
    ASSERT_TRUE(File::Exists(*aside));
    EXPECT_EQ(File::ReadAllText(*aside), "newest");
    // Three older copies and the new one make four, one above the limit. The new copy is exempt,
    // so the earliest of the others goes.
    EXPECT_EQ(File::List(dir.path(), "A.profile.bad-*").size(), 3u);
    EXPECT_FALSE(File::Exists(path + ".bad-20270101T000000000Z"));
}

TEST_F(FileTest, StaleTemporariesOfInterruptedWritesAreRemoved) {
    // A temporary file's name is a dot, the target's name, a dot, the writer's process id, a dash,
    // a number and ".tmp". It is removed if the whole shape fits and no such process runs. The ids
    // near 999999999 lie above the highest that Linux hands out, so they cannot belong to a live
    // process, while process 1 runs on any Linux system.
    const std::string own = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {".A.profile.999999999-0.tmp", true},  // a writer that no longer runs
        {".prefs.json.999999998-17.tmp", true},
        {".A.profile." + own + "-3.tmp", false},  // this process may be writing it
        {".A.profile.1-3.tmp", false},            // a process that runs
        {"A.profile.999999999-0.tmp", false},     // not a temporary file of ours
        {".A.profile.tmp", false},
        {".A.profile.x-1.tmp", false},
        {"A.profile", false},
    };
    for (const Case& c : cases) ASSERT_TRUE(File::WriteAllText(dir / c.name, "part"));
    // The answer is the number of files removed, here the first two of the eight.
    EXPECT_EQ(File::RemoveStaleTemporaries(dir.path()), 2);
    for (const Case& c : cases) EXPECT_EQ(File::Exists(dir / c.name), !c.removed) << c.name;
}

}  // namespace
