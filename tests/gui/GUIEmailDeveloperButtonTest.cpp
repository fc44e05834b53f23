// The problem-report mail: its encoding, its body and limit, the report id and the link it opens.
#include "persistence/PersistenceTest.h"

#include "core/LogManager.h"
#include "gui/GUIEmailDeveloperButton.h"
#include "platform/PrefKeys.h"
#include "platform/UrlOpener.h"

#include "engine/GameObject.h"

using namespace persistence_test;
using platform::PlayerPrefs;

namespace {

// Links are caught in a list in place of being opened, so a test can read exactly what a click
// would have sent.
class MailTest : public PersistenceTest {
protected:
    const std::string me = Udid('A');
    std::vector<std::string> opened;

    void SetUp() override {
        PersistenceTest::SetUp();
        // The id is stored before Synchronise, so that the game state starts out with the profile
        // of this known device and the report can be searched for it.
        PlayerPrefs::SetString("udid", me);
        GameState::Synchronise();
        LogManager::Initialise();
        // Kept log lines go into the report body, so lines left by earlier tests would change the
        // text compared here.
        LogManager::ClearForTesting();
        platform::UrlOpener::Install([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The installed function holds a pointer to this fixture and must be gone before the
        // fixture is.
        platform::UrlOpener::Install(nullptr);
        PersistenceTest::TearDown();
    }
    // The flag picks the kind of mail: true for the problem report with its id and body, false for
    // plain feedback.
    static GUIEmailDeveloperButton* Button(bool fullReport) {
        auto* button = engine::GameObject::Create("MailButton")->AddComponent<GUIEmailDeveloperButton>();
        button->sendFullReport = fullReport;
        return button;
    }
};

TEST(UrlEncodeTest, EncodesTheTableAndCopiesTheRest) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a b/c.d", "a%20b%2Fc%2Ed"},
        {"-_azAZ09", "-_azAZ09"},
        {"!\"#$%&'()*+,./", "%21%22%23%24%25%26%27%28%29%2A%2B%2C%2E%2F"},
        {":;<=>?@", "%3A%3B%3C%3D%3E%3F%40"},
        {"[\\]^_`{|}~", "%5B%5C%5D%5E_%60%7B%7C%7D%7E"},
        {"line\nend", "line%0Aend"},
        {"cr\rtab\t", "cr\rtab\t"},
        {"滑雪 é", "滑雪%20é"},  // UTF-8 bytes are above 126: copied
        {"a&body=x", "a%26body%3Dx"},
    };
    for (const auto& c : cases) EXPECT_EQ(GUIEmailDeveloperButton::UrlEncode(c.in), c.out) << c.in;
    // Exactly 32 of the ASCII codes are encoded.
    int encoded = 0;
    // An encoded character comes back as a percent sign and two digits, hence the size of 3. The
    // 32 are the newline, the space, 14 marks from ! to /, 7 from : to @ and 9 from [ to ~; the
    // hyphen and the underscore are copied.
    for (int code = 1; code < 128; ++code)
        if (GUIEmailDeveloperButton::UrlEncode(std::string(1, char(code))).size() == 3) ++encoded;
    EXPECT_EQ(encoded, 32);
}

TEST(UrlEncodeTest, TruncationKeepsTheLimitInUtf16UnitsAndNeverSplitsACharacter) {
    constexpr size_t kMax = GUIEmailDeveloperButton::MaxBodyLength;
    const std::string marker(GUIEmailDeveloperButton::kTruncated);
    EXPECT_EQ(GUIEmailDeveloperButton::Truncate(std::string(kMax, 'x'), kMax), std::string(kMax, 'x'));
    // The marker is 18 characters long and counts towards the limit: a text one over it loses its
    // last 19 characters and gains 18, which brings it to exactly kMax.
    EXPECT_EQ(GUIEmailDeveloperButton::Truncate(std::string(kMax + 1, 'x'), kMax), std::string(kMax - 18, 'x') + marker);
    // Chinese characters are one unit each but three bytes.
    std::string han;
    for (size_t i = 0; i < kMax + 5; ++i) han += "雪";
    const std::string cut = GUIEmailDeveloperButton::Truncate(han, kMax);
    // The size is in bytes while the limit is in units: kMax - 18 characters stay at three bytes
    // each, and the marker adds 18 bytes.
    EXPECT_EQ(cut.size(), (kMax - 18) * 3 + 18);
    EXPECT_TRUE(cut.ends_with(marker));
    // A character outside the basic plane takes two units: it is not cut in half at the edge.
    const std::string wide = std::string(kMax - 19, 'x') + "\xF0\x9F\x8E\xBF" + std::string(30, 'y');
    // Beside the marker there is room for kMax - 18 units. The x's fill all but one of them and
    // the next character needs two, so it is dropped whole and the result ends one unit under the
    // limit.
    EXPECT_EQ(GUIEmailDeveloperButton::Truncate(wide, kMax), std::string(kMax - 19, 'x') + marker);
}

TEST_F(MailTest, TheFullReportOpensAMailLinkWithTheReportIdKeptForTheNextReport) {
    GameState::IncrementCoinCount(1234);
    GUIEmailDeveloperButton* button = Button(true);
    button->Click({});
    ASSERT_EQ(opened.size(), 1u);
    // The click that opened the link also stored its report id under the gift key, where the gift
    // download later looks for it.
    const std::string id = PlayerPrefs::GetString(prefkeys::kGiftId);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    const std::string& link = opened[0];
    EXPECT_TRUE(link.starts_with("mailto:" + button->supportAddress + "?subject=Pistora%20Problem%20Report%20%28Android%201%2E0%29&body="))
        << link;
    // The body is searched in its encoded form: %3A%20 is a colon and a space, %0A a line break.
    // The coins are those added above, and the hyphens stand as they are.
    EXPECT_NE(link.find("Report%20ID%3A%20" + id + "%0APlayer%20Rank%3A%200%0ACoins%3A%201234%0A-----%0APrimary%3A%20"), std::string::npos);
    EXPECT_NE(link.find(me), std::string::npos);
    // No kept log lines: the summaries run straight into the closing rule.
    EXPECT_TRUE(link.ends_with("%0A--------------------%0A%0A")) << link.substr(link.size() - 60);
    EXPECT_EQ(link.find("%0A-----%0A--"), std::string::npos);

    // A second report reuses the stored id, so a gift sent for either report is still found. Only
    // once the key is gone does a click make a new one.
    button->Click({});
    EXPECT_EQ(PlayerPrefs::GetString(prefkeys::kGiftId), id);
    PlayerPrefs::DeleteKey(prefkeys::kGiftId);  // a gift arrived for it
    button->Click({});
    EXPECT_NE(PlayerPrefs::GetString(prefkeys::kGiftId), id);
}

TEST_F(MailTest, TheBodyListsOtherProfilesAndTheKeptLinesAndStopsAtTheLimit) {
    engine::Debug::LogWarning("first kept line");
    engine::Debug::LogError("second kept line");
    std::string body = GUIEmailDeveloperButton::ReportBody();
    EXPECT_NE(body.find("-----\nfirst kept line\nsecond kept line\n--------------------\n\n"), std::string::npos) << body;
    EXPECT_TRUE(body.starts_with("\n\n--------------------\nReport ID: "));

    // Twenty lines of 600 characters make 12,000, which takes the body over its limit.
    for (int i = 0; i < 20; ++i) engine::Debug::LogWarning(std::string(600, char('a' + i)));
    body = GUIEmailDeveloperButton::ReportBody();
    // The closing rule is added after the cut, so it is whole even in a truncated report. Its line
    // break, 20 hyphens and two more line breaks are the 23 characters beyond the limit.
    EXPECT_EQ(body.size(), size_t(GUIEmailDeveloperButton::MaxBodyLength) + 23);
    EXPECT_TRUE(body.ends_with("<report truncated>\n--------------------\n\n"));
}

TEST_F(MailTest, FeedbackHasASubjectAndAnEmptyBodyAndMakesNoReportId) {
    Button(false)->Click({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("?subject=Pistora%20Feedback%20%28Android%201%2E0%29&body=")) << opened[0];
    // Feedback expects no gift in return, and a stored id would start the gift button polling.
    EXPECT_FALSE(PlayerPrefs::HasKey(prefkeys::kGiftId));
}

TEST(MailOpenerTest, OnlyMailLinksOpenAndWhatIsNotPrintableIsEncoded) {
    std::vector<std::string> opened;
    platform::UrlOpener::Install([&](const std::string& url) { opened.push_back(url); });
    // The carriage return and the tab that UrlEncode copies are encoded at this later stage, and
    // so are bytes above ASCII: 雪 goes out as its three UTF-8 bytes. A bare scheme, a scheme in
    // capitals and a link of 200 KiB are refused.
    const struct {
        std::string link;
        bool opens;
        std::string sent;
    } cases[] = {
        {"mailto:a@b.example?subject=x&body=", true, "mailto:a@b.example?subject=x&body="},
        {"mailto:a@b.example?body=cr\rtab\t雪", true, "mailto:a@b.example?body=cr%0Dtab%09%E9%9B%AA"},
        {"mailto:", false, ""},
        {"https://example.invalid", false, ""},
        {"MAILTO:a@b.example", false, ""},
        {"file:///etc/passwd", false, ""},
        {"mailto:" + std::string(200 * 1024, 'a'), false, ""},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a refused link must leave the list empty and an accepted
        // one must add exactly one entry.
        opened.clear();
        platform_test::LogCapture log;
        EXPECT_EQ(platform::UrlOpener::OpenMail(c.link), c.opens) << c.link.substr(0, 40);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
    // The web opener still refuses mail links.
    EXPECT_FALSE(platform::UrlOpener::Open("mailto:a@b.example"));
    // The installed function refers to the local list, so it must be removed before the test
    // returns.
    platform::UrlOpener::Install(nullptr);
}

}  // namespace
