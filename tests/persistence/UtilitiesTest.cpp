// Byte streams, the device identifier and the JSON helper.
#include "PersistenceTest.h"

#include "persistence/JsonHelper.h"
#include "persistence/UUIDUtils.h"

#include <algorithm>
#include <climits>

using namespace persistence_test;

namespace {

class UtilitiesTest : public PersistenceTest {};

TEST_F(UtilitiesTest, WriteBufferStartsAt256AndDoubles) {
    ByteWriter w;
    EXPECT_EQ(w.Buffer().size(), 0u);
    w.WriteByte(1);
    EXPECT_EQ(w.Buffer().size(), 256u);
    // 1 + 300 = 301 bytes no longer fit 256, and doubling to 512 is enough.
    w.WriteBytes(std::vector<uint8_t>(300, 2));
    EXPECT_EQ(w.Buffer().size(), 512u);
    w.WriteBytes(std::vector<uint8_t>(2000, 3));
    // 301 + 2000 = 2301 is more than the doubled size of 1024, so the buffer grows to exactly what
    // is needed.
    EXPECT_EQ(w.Buffer().size(), 2301u);
    EXPECT_EQ(w.Length(), 2301);
}

TEST_F(UtilitiesTest, StringsAndNumbersRoundTrip) {
    ByteWriter w;
    // A length of 20000 is above 16383 and so needs a varint of three bytes.
    const std::string longText(20000, 'q');
    w.WriteString("");
    w.WriteString(longText);
    w.WriteInt64(INT64_MIN);
    w.WriteFloat(-0.f);
    w.WriteBool(true);
    // The reader gets only the written part. With the whole buffer, Remaining() would count the
    // unused zeros and the last read would not throw.
    ByteReader r(w.Buffer().first(size_t(w.Length())));
    EXPECT_EQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadString(), longText);
    EXPECT_EQ(r.ReadInt64(), INT64_MIN);
    // -0 equals 0 in a comparison, so only the sign bit can show that the float was kept bit for
    // bit.
    EXPECT_TRUE(std::signbit(r.ReadFloat()));
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_THROW(r.ReadByte(), StreamError);
}

TEST_F(UtilitiesTest, IdentifierBlocks) {
    // Each draw becomes eight upper-case hex digits with leading zeros, so 255 gives 000000FF and
    // -1 gives FFFFFFFF. Five draws make the 40 characters.
    const int32_t draws[] = {-1, 0, 255, INT32_MIN, 0x12AB34CD};
    int next = 0;
    EXPECT_EQ(UUIDUtils::GenerateUUID([&] { return draws[next++]; }),
              "FFFFFFFF" "00000000" "000000FF" "80000000" "12AB34CD");
    const std::string made = UUIDUtils::GenerateUUID();
    EXPECT_EQ(made.size(), 40u);
    EXPECT_EQ(made.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(UUIDUtils::GenerateUUID(), made);
}

TEST_F(UtilitiesTest, DeviceIdentifierIsStoredOnce) {
    const std::string first = UUIDUtils::GetUniqueDeviceId();
    // The first call creates the identifier and stores it; later calls have to return the stored
    // one.
    EXPECT_EQ(platform::PlayerPrefs::GetString("udid"), first);
    EXPECT_EQ(UUIDUtils::GetUniqueDeviceId(), first);
}

TEST_F(UtilitiesTest, OnlyAnIdentifierOfTheGamesFormNamesAFile) {
    // Stored identifiers that would point outside the data folders, never save, or cut the name.
    const std::string stored[] = {
        "../../escape", "", "a/b", std::string(300, 'A'), std::string("0123456789ABCDEF\0", 17) + std::string(23, 'A'),
        "0123456789abcdef0123456789abcdef01234567", "0123456789ABCDEF0123456789ABCDEF0123456",
        "0123456789ABCDEF0123456789ABCDEF012345678", "0123456789ABCDEF0123456789ABCDEF0123456G",
    };
    // The list covers wrong characters, lower case, an embedded zero byte and lengths of 39 and
    // 41, each one step away from the valid form of 40 upper-case hex digits.
    for (const std::string& udid : stored) {
        SCOPED_TRACE(udid.size());
        platform::PlayerPrefs::SetString("udid", udid);
        platform_test::LogCapture log;
        const std::string id = UUIDUtils::GetUniqueDeviceId();
        EXPECT_TRUE(UUIDUtils::IsValid(id)) << id;
        EXPECT_EQ(platform::PlayerPrefs::GetString("udid"), id);
        EXPECT_EQ(UUIDUtils::GetUniqueDeviceId(), id);
        // Two calls, but one warning: the first replaces and stores the identifier, so the second
        // finds a valid one.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].type, engine::LogType::Warning);
        // Shown safely: no control characters reach the log.
        EXPECT_TRUE(std::none_of(log.lines[0].text.begin(), log.lines[0].text.end(), [](char c) { return c >= 0 && c < 0x20; }));
    }
    // One of another type is replaced too; one of the game's own form stays.
    platform::PlayerPrefs::SetInt("udid", 7);
    EXPECT_TRUE(UUIDUtils::IsValid(UUIDUtils::GetUniqueDeviceId()));
    const std::string good = "0123456789ABCDEF0123456789ABCDEF01234567";
    platform::PlayerPrefs::SetString("udid", good);
    EXPECT_EQ(UUIDUtils::GetUniqueDeviceId(), good);
}

struct Settings {
    std::string start;
    bool open = false;
};
// The JSON library finds this pair by argument lookup, so both must stay in the namespace of
// Settings. at() throws on a missing key, which the helper turns into an empty result.
void from_json(const nlohmann::json& j, Settings& s) {
    j.at("start").get_to(s.start);
    j.at("open").get_to(s.open);
}
void to_json(nlohmann::json& j, const Settings& s) { j = {{"start", s.start}, {"open", s.open}}; }

TEST_F(UtilitiesTest, JsonHelperTurnsFailuresIntoEmptyResults) {
    auto ok = JsonHelper::Deserialize<Settings>(R"({"start": "2024-12-01", "open": true})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->start, "2024-12-01");
    EXPECT_TRUE(ok->open);
    // Keys come out in alphabetical order, not in the order to_json lists them, because the
    // library keeps objects sorted.
    EXPECT_EQ(JsonHelper::Serialize(*ok, false), R"({"open":true,"start":"2024-12-01"})");

    platform_test::LogCapture log;
    EXPECT_FALSE(JsonHelper::Deserialize<Settings>(""));
    // Empty text gives an empty result without an error. Only text that fails to parse or to
    // convert is logged, which makes two below.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(JsonHelper::Deserialize<Settings>("{not json"));
    EXPECT_FALSE(JsonHelper::Deserialize<Settings>(R"({"start": 5})"));
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Errors()[0].starts_with("Deserialize failed ! :  "));

    // Too deep to walk safely: refused with the line, before the parser sees it.
    EXPECT_FALSE(JsonHelper::Deserialize<Settings>(std::string(100000, '[') + std::string(100000, ']')));
    ASSERT_EQ(log.Errors().size(), 3u);
    EXPECT_NE(log.Errors()[2].find("line 1: nested more than 128 levels deep"), std::string::npos) << log.Errors()[2];

    // The byte FF is not valid UTF-8, so the library throws while writing. The helper logs that
    // and returns an empty text.
    EXPECT_EQ(JsonHelper::Serialize(Settings{"\xff", false}, true), "");
    EXPECT_TRUE(log.Errors().back().starts_with("Serialize failed :  "));
}

}  // namespace
