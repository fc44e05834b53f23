// The profile record: layout, scramble, truncation, rejected and hostile records.
#include "PersistenceTest.h"

#include "engine/Random.h"

#include <cmath>
#include <filesystem>
#include <functional>

using namespace persistence_test;

namespace {

// A profile with something in every section of the record.
std::shared_ptr<Profile> FullProfile(const std::string& udid) {
    // Every kind of field gets at least two values, so an entry that throws off the read position
    // shows up in the one behind it. Negative numbers, an empty text and an empty player name are
    // among them because they are the values most easily lost in writing.
    auto p = std::make_shared<Profile>(udid);
    p->SetCoins(1234);
    p->SetInt("a", 1);
    p->SetInt("b", -7);
    p->SetFloat("f", 0.5f);
    p->SetFloat("g", -2.25f);
    p->SetString("s", "snow");
    p->SetString("empty", "");
    p->IncrementStat("jumps", "", 3);
    p->IncrementStat("jumps", "big", 4);
    p->IncrementStat("flips", "x", 2);
    p->AddHighScore("high_scores", "Anna", 500.f, 3);
    // AddHighScore hands back the entry itself, so the flag can be set after the insert. Only Cleo
    // is marked as submitted, which lets the round trip tell a stored flag from a default one.
    p->AddHighScore("high_scores", "Cleo", 700.f, 2)->isSubmitted = true;
    p->AddHighScore("high_scores_2", "", 12.5f, 1);
    p->LinkToOtherProfile(Udid('B'));
    p->LinkToOtherProfile(Udid('C'));
    p->SetFirstInstallDate(DateTime(2013, 5, 6, 7, 8, 9));
    return p;
}

// Compares the three numbers that a record carries for a stat, 12 bytes in all. The session total
// is left out on purpose: it is not restored on load, and callers check it for 0 themselves.
void ExpectSameStat(const Profile::Stat& a, const Profile::Stat& b) {
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.sessionMax, b.sessionMax);
    EXPECT_EQ(a.instanceMax, b.instanceMax);
}

class ProfileRecordTest : public PersistenceTest {};

TEST_F(ProfileRecordTest, RoundTripKeepsEverySection) {
    // These two setters are static: the values belong to the process, not to one profile. They
    // must be set before Record runs, because the record takes them into its tail.
    Profile::SetCount_look(4);
    Profile::SetShowAdDate("2026/01/02 03:04");
    auto saved = FullProfile(Udid('A'));
    auto loaded = Decode(saved->UDID(), Record(*saved));
    ASSERT_TRUE(loaded);

    EXPECT_EQ(loaded->Coins(), 1234);
    EXPECT_EQ(loaded->IntValues(), saved->IntValues());
    EXPECT_EQ(loaded->FloatValues(), saved->FloatValues());
    // Equal sizes together with a lookup of every saved key prove that both tables hold the same
    // keys. A key that went missing would make at() throw. Each text is compared with its date,
    // since the record stores both.
    ASSERT_EQ(loaded->StringValues().size(), saved->StringValues().size());
    for (const auto& [key, text] : saved->StringValues()) {
        EXPECT_EQ(loaded->StringValues().at(key).str, text.str);
        EXPECT_EQ(loaded->StringValues().at(key).date, text.date);
    }
    ASSERT_EQ(loaded->StatGroups().size(), 2u);
    for (const auto& [name, group] : saved->StatGroups()) {
        const auto& back = loaded->StatGroups().at(name);
        ExpectSameStat(back.primary, group.primary);
        // Before saving, the primary stat of "jumps" has a session total of 3 + 4 = 7. Loading
        // starts a new session, so 0 is expected here while total and both maxima come back
        // unchanged.
        EXPECT_EQ(back.primary.sessionTotal, 0);
        ASSERT_EQ(back.variants.size(), group.variants.size());
        for (const auto& [variant, stat] : group.variants) {
            ExpectSameStat(back.variants.at(variant), stat);
            EXPECT_EQ(back.variants.at(variant).sessionTotal, 0);
        }
    }
    ASSERT_EQ(loaded->Leaderboards().size(), 2u);
    for (const auto& [id, board] : saved->Leaderboards()) {
        const auto& back = loaded->Leaderboards().at(id).entries;
        ASSERT_EQ(back.size(), board.entries.size());
        // Entries are compared by index, so their order counts too: "high_scores" must come back
        // with Cleo at 700 ahead of Anna at 500, although Anna was added first.
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i]->name, board.entries[i]->name);
            EXPECT_EQ(back[i]->score, board.entries[i]->score);
            EXPECT_EQ(back[i]->rank, board.entries[i]->rank);
            EXPECT_EQ(back[i]->isSubmitted, board.entries[i]->isSubmitted);
        }
    }
    EXPECT_EQ(loaded->OtherProfileUDIDs(), saved->OtherProfileUDIDs());
    EXPECT_EQ(loaded->FirstVersion(), 1);
    EXPECT_EQ(loaded->FirstInstallDate(), DateTime(2013, 5, 6, 7, 8, 9));
    EXPECT_EQ(loaded->RecordTail().countLook, 4);
    EXPECT_EQ(loaded->RecordTail().showAdDate, "2026/01/02 03:04");
    // Filling a profile from a record must not count as a change. Otherwise a profile that has
    // just been loaded would already look as if it needed saving.
    EXPECT_FALSE(loaded->IsModified());
}

TEST_F(ProfileRecordTest, LayoutIsLittleEndianWithVarintStrings) {
    Profile p("DEV");
    // Four different bytes make the byte order visible: the low byte 4 has to come first. With a
    // value such as 0x01010101 a swapped order would pass unnoticed.
    p.SetCoins(0x01020304);
    // A key of 200 bytes is past 127, the largest length that fits one varint byte. 200 is 128 +
    // 72, so the first byte is 72 with the high bit set, C8, and the second is 1.
    p.SetInt(std::string(200, 'k'), -2);
    const auto r = Record(p);
    // Identifier without prefix, coins, int count 1, then a key of 200 bytes: varint C8 01.
    const std::vector<uint8_t> head{'D', 'E', 'V', 4, 3, 2, 1, 1, 0, 0, 0, 0xC8, 0x01, 'k'};
    // Must stop the test when the record is too short, because std::equal below reads as many
    // bytes from the record as the head has, without looking at the record's own end.
    ASSERT_GE(r.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), r.begin()));
    // Identifier 3, coins 4, int count 4, varint 2 and key 200 put the value at offset 213. As a
    // two's complement number in little-endian order, -2 reads FE FF FF FF.
    const size_t value = 3 + 4 + 4 + 2 + 200;
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + value, r.begin() + value + 4), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(ProfileRecordTest, FileIsTheWholeScrambledBuffer) {
    Profile small(Udid('A'));
    const auto smallFile = FileBytes(small);
    // An almost empty profile still fills 256 bytes, because the file takes the writer's full
    // buffer and not just the bytes written. 256 is the size that buffer starts with.
    EXPECT_EQ(smallFile.size(), 256u);

    Profile large(Udid('A'));
    // 200 characters on top of the 40 of the identifier push the record past the first 256 bytes,
    // so the buffer has to double once.
    large.SetString("k", std::string(200, 'x'));
    const size_t length = Record(large).size();
    ASSERT_GT(length, 256u);
    // Both bounds matter: above 512 the buffer would have grown again, and the iterator at the
    // record's end further down would lie outside the file.
    ASSERT_LE(length, 512u);
    auto file = FileBytes(large);
    EXPECT_EQ(file.size(), 512u);
    // Unscrambled, the bytes behind the record are zeros.
    Profile::Decrypt(large.UDID(), file);
    EXPECT_TRUE(std::all_of(file.begin() + std::ptrdiff_t(length), file.end(), [](uint8_t b) { return b == 0; }));
    // Scrambled, the identifier does not stand in the file as text.
    EXPECT_NE(std::string(smallFile.begin(), smallFile.begin() + 40), small.UDID());
}

TEST_F(ProfileRecordTest, ScrambleIsItsOwnInverse) {
    std::vector<uint8_t> data(300);
    // The product wraps at 256 when cast to a byte, which gives a pattern of changing values, not
    // a constant run.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    const auto original = data;
    // Identifiers of 1, 2, 40 and 10 characters are all shorter than the 300 bytes, so the
    // scramble has to carry on past the identifier's end. Each pass restores the data, so the next
    // identifier starts from the same bytes.
    for (std::string udid : {std::string("a"), std::string("ab"), Udid('Z'), std::string("0123456789")}) {
        Profile::Obfuscate(udid, data);
        EXPECT_NE(data, original) << udid;
        Profile::Obfuscate(udid, data);
        EXPECT_EQ(data, original) << udid;
    }
}

TEST_F(ProfileRecordTest, TruncatedRecords) {
    // Sizes of a record of identifier "DEV1" with one entry in every section:
    const size_t afterTexts = 4 + 4 + (4 + 2 + 4) + 4 + (4 + 2 + 2 + 8);  // fields 1-8
    const size_t afterStats = afterTexts + 4 + (2 + 12 + 4 + 1 + 12);       // "s" with the "" variant
    const size_t afterBoards = afterStats + 4 + (2 + 4 + (2 + 4 + 4 + 1));  // "b" with one entry "n"
    const size_t afterIds = afterBoards + 4 + 41;                           // one device identifier
    const size_t afterVersion = afterIds + 4;
    const size_t afterDate = afterVersion + 8;

    Profile::SetCount_look(3);
    Profile p("DEV1");
    p.SetInt("k", 5);
    p.SetString("t", "v");
    p.IncrementStat("s", "", 2);
    p.AddHighScore("b", "n", 1.f, 1);
    p.LinkToOtherProfile(Udid('X'));
    p.SetFirstInstallDate(DateTime(2014, 1, 1));
    const auto record = Record(p);
    // Checks the hand-computed offsets against a real record before any cut is made. The tail is
    // three ints, an empty date text of one byte and a last int, so 151 + 17 = 168. A change to
    // the layout fails here first.
    ASSERT_EQ(record.size(), afterDate + 4 + 4 + 4 + 1 + 4);
    Profile::SetCount_look(9);  // the process value: tail fields that are not read keep it

    // A record may end where a section would start (an older, shorter record) and still read
    // whole; one cut inside a section reads only in part, and says which section broke.
    struct Case {
        // Number of bytes kept from the front of the record, before scrambling.
        size_t cut;
        // Whether each section must hold its entry after the load. A section that broke midway
        // counts as empty, as does one that was never reached.
        bool stats, boards, ids;
        int version;
        DateTime installed;
        int countLook;
        const char* broken;  // nullptr: reads whole
    };
    const DateTime old = Profile::OldInstallDate;
    const DateTime set(2014, 1, 1);
    // A broken section costs only itself and what follows. A cut at afterStats + 10 leaves a
    // board's name and entry count but no entry, and no board is kept. At afterVersion + 7 the
    // version still reads as 1, while the date, one byte short, falls back to the old install
    // date. The tail may also end between its fields: at afterDate + 12 the look count has just
    // been read.
    const Case cases[] = {
        {afterTexts, false, false, false, 0, old, 9, nullptr},
        {afterTexts + 3, false, false, false, 0, old, 9, "Failed to load stats: "},
        {afterStats, true, false, false, 0, old, 9, nullptr},
        {afterStats + 2, true, false, false, 0, old, 9, "Failed to load leaderboards: "},
        {afterStats + 10, true, false, false, 0, old, 9, "Failed to load leaderboards: "},
        {afterBoards, true, true, false, 0, old, 9, nullptr},
        {afterBoards + 5, true, true, false, 0, old, 9, "Failed to extended profile data: "},
        {afterIds, true, true, true, 0, old, 9, nullptr},
        {afterIds + 1, true, true, true, 0, old, 9, "Failed to load install info: "},
        {afterVersion, true, true, true, 1, old, 9, nullptr},
        {afterVersion + 7, true, true, true, 1, old, 9, "Failed to load install info: "},
        {afterDate, true, true, true, 1, set, 9, nullptr},
        {afterDate + 4, true, true, true, 1, set, 9, nullptr},
        {afterDate + 12, true, true, true, 1, set, 3, nullptr},
        {record.size(), true, true, true, 1, set, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cut at " + std::to_string(c.cut));
        // A fresh capture for each case, so that an error logged by one cut cannot satisfy or
        // spoil the check of the next.
        platform_test::LogCapture log;
        std::string error;
        bool whole = false;
        std::vector<uint8_t> bytes(record.begin(), record.begin() + std::ptrdiff_t(c.cut));
        // Load expects the scrambled form, so the shortened plain record is scrambled with the
        // same identifier first.
        Profile::Encrypt("DEV1", bytes);
        auto loaded = Profile::Load("DEV1", bytes, DateTime::MinValue, false, &error, &whole);
        ASSERT_TRUE(loaded) << error;
        // Load still returns a profile for a partly read record. This flag is what tells the
        // caller that something was lost.
        EXPECT_EQ(whole, c.broken == nullptr);
        if (c.broken) {
            EXPECT_TRUE(Logged(log, c.broken));
        } else {
            EXPECT_TRUE(log.Errors().empty());
        }
        // Every cut in the table lies at or behind byte 38, where the required fields end, so ints
        // and texts survive in all cases.
        EXPECT_EQ(loaded->GetInt("k"), 5);
        EXPECT_EQ(loaded->GetString("t"), "v");
        EXPECT_EQ(!loaded->StatGroups().empty(), c.stats);
        EXPECT_EQ(!loaded->Leaderboards().empty(), c.boards);
        EXPECT_EQ(!loaded->OtherProfileUDIDs().empty(), c.ids);
        EXPECT_EQ(loaded->FirstVersion(), c.version);
        EXPECT_EQ(loaded->FirstInstallDate(), c.installed);
        EXPECT_EQ(loaded->RecordTail().countLook, c.countLook);
    }

    // Inside the required fields the record does not decode.
    for (size_t cut : {size_t(5), size_t(14), afterTexts - 1}) {
        std::string error;
        // Byte 5 falls inside the coins, byte 14 between the key "k" and its value, and byte 37
        // drops the last byte of the text's date. There is no partial result here: the load fails
        // and must give a reason.
        EXPECT_FALSE(Decode("DEV1", {record.begin(), record.begin() + std::ptrdiff_t(cut)}, &error)) << cut;
        EXPECT_FALSE(error.empty()) << cut;
    }
}

TEST_F(ProfileRecordTest, RejectsAnotherIdentifierAndEmptyFiles) {
    platform_test::LogCapture log;
    Profile other(Udid('B'));
    auto bytes = FileBytes(other);
    std::string error;
    EXPECT_FALSE(Profile::Load(Udid('A'), bytes, DateTime::MinValue, false, &error));
    // A record of another device is refused without an error text and is only logged. Callers can
    // thus tell it from a damaged file, for which the text is filled.
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(Logged(log, "UDID mismatch: " + Udid('A') + ", "));

    // Too short to hold the identifier: a damaged file, not another device's.
    for (size_t size : {size_t(0), size_t(1), size_t(39)}) {
        platform_test::LogCapture quiet;
        // 39 is the edge: one byte less than the identifier needs. With nothing complete to
        // compare, the result has to be an error and not a mismatch.
        std::vector<uint8_t> shortRecord(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(Profile::Load(Udid('A'), shortRecord, DateTime::MinValue, false, &error));
        EXPECT_NE(error.find("too short"), std::string::npos) << size;
        EXPECT_FALSE(Logged(quiet, "UDID mismatch: ")) << size;
    }
}

TEST_F(ProfileRecordTest, HostileLengthsAreRefusedByWhatRemains) {
    // Counts and string lengths that claim more than the record holds.
    struct Case {
        const char* name;
        std::vector<uint8_t> afterCoins;  // bytes behind identifier "D" and coins
        bool decodes;                     // in part, when it logs a broken section
        const char* logged;
    };
    // Counts are little-endian, so FF FF FF 7F is 2147483647 and four times FF is -1. The varint
    // FF FF FF FF 0F stands for 4294967295. Each group of four zeros is an empty section: three
    // for the required tables, a fourth for the stats, a fifth for the boards. A bad count in the
    // required tables fails the load; one further back only ends the reading there.
    const Case cases[] = {
        {"huge int count", {0xFF, 0xFF, 0xFF, 0x7F}, false, nullptr},
        {"negative int count", {0xFF, 0xFF, 0xFF, 0xFF}, false, nullptr},
        {"key longer than the record", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'k'}, false, nullptr},
        {"endless varint", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, nullptr},
        {"huge stat count", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, true, "Failed to load stats: "},
        {"huge board count",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
         true,
         "Failed to load leaderboards: "},
        {"huge id count",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
         true,
         "Failed to extended profile data: "},
        {"huge entry count",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 'b', 0xFF, 0xFF, 0xFF, 0x7F},
         true,
         "Failed to load leaderboards: "},
        {"board name longer than the record",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x7F, 'b', 0, 0, 0},
         true,
         "Failed to load leaderboards: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::LogCapture log;
        std::vector<uint8_t> record{'D', 0, 0, 0, 0};
        record.insert(record.end(), c.afterCoins.begin(), c.afterCoins.end());
        std::string error;
        // Starts as true, so the false expected below has to come from Load, including the cases
        // where no profile is returned.
        bool whole = true;
        Profile::Encrypt("D", record);
        auto loaded = Profile::Load("D", record, DateTime::MinValue, false, &error, &whole);
        EXPECT_EQ(loaded != nullptr, c.decodes) << error;
        EXPECT_FALSE(whole);
        if (c.logged) {
            EXPECT_TRUE(Logged(log, c.logged));
        }
    }
}

// A saved file as the game writes it (the record, then zeros to the buffer's end), unscrambled, with
// where each text's key and text lengths stand.
struct SavedTexts {
    std::vector<uint8_t> file;
    // Offsets into file, two for each text: first the length of the key, then that of the text.
    // Every length is below 128 and so takes one byte, which makes the offset point at the whole
    // length.
    std::vector<size_t> lengths;
};
SavedTexts SavedWithTexts(const std::string& udid) {
    ByteWriter w;
    SavedTexts out;
    // The identifier goes in raw, without a length in front. From here on the fields have to
    // follow the record's order exactly, as nothing in the record names them.
    w.WriteBytes(udid);
    w.WriteInt32(5000);
    w.WriteInt32(1);
    w.WriteString("Slope_01");
    w.WriteInt32(1);
    w.WriteInt32(0);
    const std::pair<const char*, const char*> texts[] = {
        {"LastPlayerName", "Anna"}, {"device_model", "Desktop Linux"}, {"last_update_version", "1.3"}, {"current_costume", "Suit_Red"}};
    w.WriteInt32(int32_t(std::size(texts)));
    for (const auto& [key, text] : texts) {
        // Length() is the position of the next byte to be written, so taking it just before
        // WriteString gives the place of the length byte.
        out.lengths.push_back(size_t(w.Length()));
        w.WriteString(key);
        out.lengths.push_back(size_t(w.Length()));
        w.WriteString(text);
        w.WriteInt64(DateTime(2026, 3, 4).ToFileTimeUtc());
    }
    w.WriteInt32(0);  // statistics
    w.WriteInt32(1);  // one board of one entry
    w.WriteString("high_scores");
    w.WriteInt32(1);
    w.WriteString("Anna");
    w.WriteFloat(1234.f);
    w.WriteInt32(3);
    w.WriteBool(true);
    w.WriteInt32(0);  // linked devices
    w.WriteInt32(1);
    w.WriteInt64(DateTime(2025, 12, 1).ToFileTimeUtc());
    for (int32_t tail : {0, 0, 2}) w.WriteInt32(tail);
    w.WriteString("2026/03/04 10:00");
    w.WriteInt32(0);
    // Copies the full buffer and not just Length() bytes. The record takes 284 bytes, so the
    // buffer has grown to 512 and 228 zeros follow, in which a reader that lost its place could
    // find plausible empty sections.
    out.file.assign(w.Buffer().begin(), w.Buffer().end());
    return out;
}

TEST_F(ProfileRecordTest, AFlippedBitInATextLengthNeverReadsAsAWholeRecord) {
    const std::string udid = Udid('A');
    const SavedTexts saved = SavedWithTexts(udid);
    {
        // Loads the untouched file first. If it did not read whole, every flipped one would pass
        // for the wrong reason.
        std::vector<uint8_t> file = saved.file;
        Profile::Encrypt(udid, file);
        bool whole = false;
        auto loaded = Profile::Load(udid, file, DateTime::MinValue, false, nullptr, &whole);
        ASSERT_TRUE(loaded && whole) << "the fixture itself reads whole";
        EXPECT_EQ(loaded->GetString("device_model"), "Desktop Linux");
    }
    int readWhole = 0;
    for (size_t at : saved.lengths) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> file = saved.file;
            // Bit 0 turns the length 14 of "LastPlayerName" into 15, so the key swallows the next
            // length byte and all later fields shift. Bit 7 makes the varint run on into the
            // letter L: 14 + 76 * 128 = 9742, more than the file holds.
            file[at] ^= uint8_t(1u << bit);
            Profile::Encrypt(udid, file);
            bool whole = false;
            std::string error;
            auto loaded = Profile::Load(udid, file, DateTime::MinValue, false, &error, &whole);
            // A refused load and a partly read one are both fine here. What must not happen is
            // that shifted data passes as complete.
            if (loaded && whole) {
                ++readWhole;
                ADD_FAILURE() << "length at byte " << at << ", bit " << bit << " reads whole";
            }
        }
    }
    EXPECT_EQ(readWhole, 0);
}

TEST_F(ProfileRecordTest, ValuesNoSaveWritesMarkTheRecordAsNotWhole) {
    const std::string udid = Udid('A');
    struct Case {
        const char* name;
        std::function<void(ByteWriter&)> write;  // the whole record behind identifier and coins
    };
    // Writes the three required tables, ints, floats and texts, as zero counts.
    auto empty = [](ByteWriter& w) {
        for (int i = 0; i < 3; ++i) w.WriteInt32(0);
    };
    // Writes empty tables, no stats and one board "b" whose entries are all alike. The flag goes
    // out as a raw byte, so that a value other than 0 and 1 can be put there.
    auto board = [&](ByteWriter& w, int entries, float score, uint8_t flag) {
        empty(w);
        w.WriteInt32(0);
        w.WriteInt32(1);
        w.WriteString("b");
        w.WriteInt32(entries);
        for (int e = 0; e < entries; ++e) {
            w.WriteString("n");
            w.WriteFloat(score);
            w.WriteInt32(1);
            w.WriteByte(flag);
        }
    };
    // These records are well formed in their lengths; only a value is wrong. A board holds at most
    // five entries, so six cannot come from a save, and version 7 lies above the current version
    // 1.
    const std::vector<Case> cases = {
        {"a key that is not UTF-8", [](ByteWriter& w) { w.WriteInt32(1), w.WriteString("\xFF"), w.WriteInt32(1), w.WriteInt32(0), w.WriteInt32(0); }},
        {"a text date past the calendar",
         [](ByteWriter& w) { w.WriteInt32(0), w.WriteInt32(0), w.WriteInt32(1), w.WriteString("k"), w.WriteString("v"), w.WriteInt64(INT64_MAX); }},
        {"six entries on a board", [&](ByteWriter& w) { board(w, 6, 1.f, 0); }},
        {"a score that is not a number", [&](ByteWriter& w) { board(w, 1, NAN, 0); }},
        {"a flag of 2", [&](ByteWriter& w) { board(w, 1, 1.f, 2); }},
        {"a linked device that is not an identifier",
         [&](ByteWriter& w) { empty(w), w.WriteInt32(0), w.WriteInt32(0), w.WriteInt32(1), w.WriteString("../x"); }},
        {"a first version from the future",
         [&](ByteWriter& w) { empty(w), w.WriteInt32(0), w.WriteInt32(0), w.WriteInt32(0), w.WriteInt32(7); }},
        {"bytes behind the record", [&](ByteWriter& w) {
             // A complete record with every section empty, followed by a 9. It must not be 0,
             // because zeros behind the record are the normal filling of a saved file.
             empty(w);
             for (int i = 0; i < 3; ++i) w.WriteInt32(0);
             w.WriteInt32(1), w.WriteInt64(0);
             for (int i = 0; i < 3; ++i) w.WriteInt32(0);
             w.WriteString(""), w.WriteInt32(0), w.WriteByte(9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        w.WriteBytes(udid);
        w.WriteInt32(10);
        c.write(w);
        // Takes the buffer with its trailing zeros, as a saved file has them. A case can therefore
        // stop right after its odd value: the sections it leaves out read as zero counts.
        std::vector<uint8_t> file(w.Buffer().begin(), w.Buffer().end());
        Profile::Encrypt(udid, file);
        platform_test::LogCapture log;
        bool whole = true;
        auto loaded = Profile::Load(udid, file, DateTime::MinValue, false, nullptr, &whole);
        ASSERT_TRUE(loaded) << "read on as it stands";
        // One odd value does not cost the player the rest: the coins are still there, and only the
        // flag and the log line report the problem.
        EXPECT_EQ(loaded->Coins(), 10);
        EXPECT_FALSE(whole);
        EXPECT_TRUE(Logged(log, "Profile record holds a value out of range: "));
    }
}

TEST_F(ProfileRecordTest, RepeatedKeysKeepTheValueReadLast) {
    ByteWriter w;
    w.WriteBytes(std::string_view("D"));
    w.WriteInt32(0);
    w.WriteInt32(3);
    // Another key stands between the two "k" entries, so the test covers repeats that are not
    // neighbours. The second value, 2, has to replace the 1.
    for (auto [key, value] : {std::pair{"k", 1}, std::pair{"a", 5}, std::pair{"k", 2}}) {
        w.WriteString(key);
        w.WriteInt32(value);
    }
    w.WriteInt32(0);
    w.WriteInt32(2);
    for (const char* text : {"first", "second"}) {
        w.WriteString("t");
        w.WriteString(text);
        w.WriteInt64(7);
    }
    // Here only the written bytes are passed, in plain form. The record stops after the texts,
    // which is the shortest one that decodes.
    auto loaded = Decode("D", {w.Buffer().begin(), w.Buffer().begin() + w.Length()});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetInt("k"), 2);
    EXPECT_EQ(loaded->GetInt("a"), 5);
    EXPECT_EQ(loaded->GetString("t"), "second");
}

TEST_F(ProfileRecordTest, GarbageNeverBreaksTheReader) {
    // A fixed seed makes all 300 rounds repeatable, so a failing round can be run again with the
    // same bytes.
    engine::Random::InitState(7);
    const std::string udid = Udid('A');
    auto valid = Record(*FullProfile(udid));
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes;
        if (round % 2) {
            // A valid record with bytes flipped and cut short.
            bytes = valid;
            // Positions start at 40 to keep the identifier intact; a changed one would be refused
            // at once and the sections never reached. The upper end of Range is exclusive, so the
            // index stays inside the record.
            for (int flips = 0; flips < 4; ++flips)
                bytes[size_t(engine::Random::Range(40, int(bytes.size())))] = uint8_t(engine::Random::NextUInt());
            // The + 1 allows the full length to be drawn, so some records are altered but not
            // shortened.
            bytes.resize(size_t(engine::Random::Range(40, int(bytes.size()) + 1)));
        } else {
            bytes.assign(udid.begin(), udid.end());
            const int n = engine::Random::Range(0, 400);
            for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(engine::Random::NextUInt()));
        }
        std::string error;
        auto loaded = Decode(udid, bytes, &error);
        if (loaded) {
            // An entry takes at least 10 bytes: an empty name 1, score 4, rank 4 and flag 1. More
            // entries than bytes would mean that a count was believed without data behind it. A
            // refused record is an equally good outcome.
            for (const auto& [id, board] : loaded->Leaderboards()) EXPECT_LE(board.entries.size(), bytes.size());
        }
    }
}

TEST_F(ProfileRecordTest, TWOCountIsReadOnlyOnChannel13) {
    Profile::SetTWOCount(2);
    Profile p("D");
    const auto record = Record(p);
    // Puts the process value back to 0 after the record was written with 2. From here a 2 can only
    // come out of the record, and a field that is skipped shows 0.
    Profile::SetTWOCount(0);

    EXPECT_EQ(Decode("D", record)->RecordTail().twoCount, 0);
    // The same bytes are decoded again with only the channel changed, which shows that the count
    // is in the record either way and that the reader decides whether to use it.
    ProfileLinks::Get().buildChannel = [] { return 13; };
    EXPECT_EQ(Decode("D", record)->RecordTail().twoCount, 2);
}

TEST_F(ProfileRecordTest, ShowAdDateNeverSetIsWrittenEmpty) {
    Profile p("D");
    const auto record = Record(p);
    // The tail: two reserved ints, the count, then the date string: a single 0 byte.
    ASSERT_GE(record.size(), 5u);
    // The last four bytes are an int, so the fifth from the end is the length of the date text,
    // and 0 means empty.
    EXPECT_EQ(record[record.size() - 5], 0);
    EXPECT_EQ(Decode("D", record)->RecordTail().showAdDate, std::string());
}

TEST_F(ProfileRecordTest, ShortStringSummarisesTheProfile) {
    Profile p("DEV");
    p.SetCoins(12);
    p.SetFirstInstallDate(DateTime(2013, 1, 2, 3, 4));
    p.SetString("device_model", "Phone");
    // The number in brackets is the first version. Without a live state or a shared ID, their
    // parts are left out completely, not printed empty.
    EXPECT_EQ(p.ToShortString(), "DEV\nCoins: 12\nInstalled: 2013/01/02 03:04 (1)\nModel: Phone\n");
    p.SetSharedUUID("shared");
    p.SetIsLive(true);
    p.SetDate(DateTime(2014, 2, 3, 4, 5));
    // The order of the lines is fixed and does not follow the setters: the shared ID was set after
    // the model but is printed before it.
    EXPECT_EQ(p.ToShortString(), "DEV [live @ 2014/02/03 04:05]\nCoins: 12\nInstalled: 2013/01/02 03:04 (1)\nSharedID: shared\nModel: Phone\n");
}

}  // namespace
