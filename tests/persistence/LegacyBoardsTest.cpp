// The comma-separated files of the old leaderboards.
#include "PersistenceTest.h"

#include "persistence/CSV.h"
#include "persistence/Leaderboard_old.h"

#include <array>

using namespace persistence_test;

namespace {

// Drives the comma-separated reader and writer, and the old board that stores its scores in the
// same format, against real files in a temporary folder. The reader tests write a text, pull
// fields row by row and compare values and captured log lines. The writer and board tests compare
// the whole file text, so number formatting and row order count too. The log capture must exist
// before the call whose messages are checked.
enum class Kind { Plain, Fancy };
ENGINE_ENUM(Kind, Plain, Fancy)

class LegacyBoardsTest : public PersistenceTest {
protected:
    std::string file = root / "board.txt";
};

TEST_F(LegacyBoardsTest, ReaderTakesFieldsInOrder) {
    // Mixes a byte order mark, all three line endings, and spaces and quotes around a field. The
    // last hex escape ends only because 'n' is no hex digit; a header starting with a to f would
    // be swallowed by it.
    WriteText(file, "\xEF\xBB\xBFname,score\r\n \"Anna\" ,120,2,1\rbad,x\nlist,a+b+c,,fancy,1,ugly\n");
    platform_test::LogCapture log;
    CSVReader reader(file, false);
    // The constructor has already consumed the header, so NextRow starts at the first data row.
    EXPECT_EQ(reader.Tokens(), (std::vector<std::string>{"name", "score"}));

    ASSERT_TRUE(reader.NextRow());
    EXPECT_EQ(reader.ReadString(), "Anna");
    EXPECT_EQ(reader.ReadFloat(), 120.f);
    EXPECT_EQ(reader.ReadInt(), 2);
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_FALSE(reader.RowFailed());
    // The row had four fields, so this read and the next get defaults. Both log index 5: a read
    // past the end does not advance.
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_TRUE(reader.RowFailed());

    ASSERT_TRUE(reader.NextRow());
    EXPECT_FALSE(reader.RowFailed());
    // A field that fails to parse yields zero but is still consumed, so the next read gets "x",
    // not "bad" again.
    EXPECT_EQ(reader.ReadInt(), 0);
    EXPECT_EQ(reader.ReadFloat(), 0.f);

    ASSERT_TRUE(reader.NextRow());
    EXPECT_EQ(reader.ReadString(), "list");
    EXPECT_EQ(reader.ReadStringArray(), (std::vector<std::string>{"a", "b", "c"}));
    // An empty field is an empty list, not a list holding one empty string.
    EXPECT_EQ(reader.ReadStringArray(), std::vector<std::string>{});
    EXPECT_EQ(reader.ReadEnum(Kind::Plain), Kind::Fancy);
    EXPECT_EQ(reader.ReadEnum(Kind::Fancy), Kind::Fancy);  // by number
    EXPECT_EQ(reader.ReadEnum(Kind::Plain), Kind::Plain);  // no such name
    EXPECT_FALSE(reader.NextRow());

    std::vector<std::string> errors;
    for (const auto& l : log.lines) errors.push_back(l.text);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Out of tokens on line 2, requested token at index 5",
                          "Out of tokens on line 2, requested token at index 5",
                          "Could not parse int on line 3, token 1: bad",
                          "Could not parse float on line 3, token 2: x",
                      }));
}

TEST_F(LegacyBoardsTest, ReaderEdgeCases) {
    WriteText(file, "name,score\n");
    EXPECT_FALSE(CSVReader(file, false).NextRow());

    platform_test::LogCapture log;
    // The second argument silences the message for a missing file; either way there are no rows.
    CSVReader missing(root / "missing.txt", true);
    EXPECT_FALSE(missing.NextRow());
    EXPECT_TRUE(log.lines.empty());
    CSVReader loud(root / "missing.txt", false);
    EXPECT_TRUE(Logged(log, "Could not load: " + (root / "missing.txt") + ", error: "));

    WriteText(file, "h\n,,\n");
    // Two commas delimit three empty fields, so such a line is a row and is not skipped as blank.
    CSVReader commas(file, true);
    ASSERT_TRUE(commas.NextRow());
    EXPECT_EQ(commas.Tokens().size(), 3u);
}

TEST_F(LegacyBoardsTest, WriterOutput) {
    const std::array<std::string, 2> columns{"name", "score"};
    {
        // The inner scope destroys the writer, which completes the file before it is read back.
        CSVWriter writer(file, columns);
        writer.WriteString("Anna");
        writer.WriteFloat(120.5f);
        writer.WriteInt(2);
        writer.EndRow();
        writer.WriteFloat(1e8f);
        writer.WriteFloat(0.1f);
        const std::array<std::string, 2> list{"a", "b"};
        writer.WriteStringArray(list);
        writer.EndRow();
    }
    EXPECT_EQ(File::ReadAllText(file), "name,score\nAnna,120.5,2\n1E+08,0.1,a+b\n");

    platform_test::LogCapture log;
    // A failed open does not stop later writes; the failure shows in the log and in the result of
    // Dispose.
    CSVWriter nowhere(root / "no/such/folder.txt", columns);
    nowhere.WriteString("x");
    EXPECT_FALSE(nowhere.Dispose());
    EXPECT_TRUE(Logged(log, "Could not open: " + (root / "no/such/folder.txt")));
}

TEST_F(LegacyBoardsTest, OldBoardLoadsSortedAndSavesBestFirst) {
    WriteText(Local("old.txt"), "name,score\nAnna,100,1,0\nBob,300,2,2\nCleo,200,3,1\n");
    Leaderboard_old board;
    ASSERT_TRUE(board.Load("old"));
    ASSERT_EQ(board.Entries().size(), 3u);
    EXPECT_EQ(board.Entries()[0].name, "Bob");
    EXPECT_TRUE(board.Entries()[0].isSubmitted);
    EXPECT_EQ(board.Entries()[2].name, "Anna");
    for (const auto& e : board.Entries()) EXPECT_FALSE(e.isRecent);
    EXPECT_EQ(board.BestScore(), 300.f);

    board.Save();
    // Bob's last column was read as 2 and comes back as 1, because it is held as a flag.
    EXPECT_EQ(File::ReadAllText(Local("old.txt")), "name,score\nBob,300,2,1\nCleo,200,3,1\nAnna,100,1,0\n");

    Leaderboard_old missing;
    ASSERT_TRUE(missing.Load("missing"));
    EXPECT_TRUE(missing.Entries().empty());
    EXPECT_EQ(missing.BestScore(), 0.f);
}

TEST_F(LegacyBoardsTest, OldBoardHighScores) {
    WriteText(Local("old.txt"), "name,score\na,100,1,0\nb,200,1,0\nc,300,1,0\nd,400,1,0\ne,500,1,0\n");
    Leaderboard_old board;
    board.Load("old");
    // With five entries present, a score must beat the lowest, 100; equalling it is not enough.
    EXPECT_FALSE(board.IsHighScore(100.f));
    EXPECT_TRUE(board.IsHighScore(100.5f));
    EXPECT_FALSE(board.AddScore("x", 50.f, 1));
    auto added = board.AddScore("y", 100.5f, 1);
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->isRecent);
    // The lowest entry is not dropped when a sixth is added.
    EXPECT_EQ(board.Entries().size(), 6u);
    board.ClearRecent();
    for (const auto& e : board.Entries()) EXPECT_FALSE(e.isRecent);
    board.Reset();
    // Reset rewrites the file by itself, without a call to Save.
    EXPECT_EQ(File::ReadAllText(Local("old.txt")), "name,score\n");

    platform_test::LogCapture log;
    Leaderboard_old unnamed;
    unnamed.Load("");
    EXPECT_TRUE(Logged(log, "No leaderboard id to load"));
}

}  // namespace
