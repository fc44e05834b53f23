// The developers' gift, fetched over HTTPS from a server of the test's own on the loopback address:
// what is taken, what is refused (and said), what a tap merges, and that a refused or broken gift
// leaves the saved progress as it was.
#include "persistence/PersistenceTest.h"

#include "HttpsTestServer.h"
#include "gui/GUIDownloadDeveloperGift.h"
#include "platform/HttpRequest.h"
#include "platform/PrefKeys.h"

#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

#include <chrono>
#include <thread>

using namespace persistence_test;
using platform::PlayerPrefs;
using State = GUIDownloadDeveloperGift::State;

namespace {

// Each test starts from a saved profile of 40 coins for a known device and talks to a local server
// whose certificate the client is told to accept. Tests store a report id, build the button with
// MakeButton and step the world until the button's state shows what became of the answer.
class GiftDownloadTest : public PersistenceTest {
protected:
    const std::string me = Udid('A');
    gui_test::HttpsTestServer server;
    GUIDownloadDeveloperGift* button = nullptr;
    engine::GameObject* waitingSign = nullptr;

    void SetUp() override {
        PersistenceTest::SetUp();
        // Set before Synchronise, so that the 40 coins are saved under this id, the one a gift has
        // to be made out for.
        PlayerPrefs::SetString("udid", me);
        GameState::Synchronise();
        GameState::IncrementCoinCount(40);
        GameState::Save();
        platform::HttpRequest::SetTrustedCertificatesForTesting(server.CertificateFile());
    }
    void TearDown() override {
        // The accepted certificate is a setting shared by all requests, so it must not outlast
        // this test's server.
        platform::HttpRequest::SetTrustedCertificatesForTesting(std::nullopt);
        PersistenceTest::TearDown();
    }

    // All fields are set while the object is off, so that the button wakes complete. The sign
    // stands for what is seen while there is no gift: it goes off when one is offered.
    void MakeButton(const std::string& baseUrl) {
        auto* go = engine::GameObject::Create("GiftButton");
        go->SetActive(false);
        button = go->AddComponent<GUIDownloadDeveloperGift>();
        button->baseUrl = baseUrl;
        // Short enough for the slow reply of 3 s to run into it.
        button->requestTimeoutSeconds = 1;
        auto child = [&](const char* name) { return engine::GameObject::Create(name, &go->transform()); };
        button->sprite = child("Gift");
        button->successSprite = child("Tick");
        button->coinSprite = child("CoinIcon");
        button->coinCount = child("CoinCount")->AddComponent<engine::TextMesh>();
        button->text = child("Caption")->AddComponent<engine::TextMesh>();
        button->infoText = child("Info")->AddComponent<engine::TextMesh>();
        waitingSign = child("NoGift");
        button->disableObjects.push_back(waitingSign);
        go->SetActive(true);
    }
    void Frame(float dt = 0.1f) { engine::World::Get().Step(dt); }
    // Frames until the fetch has an answer (real time: the server answers on its own threads).
    void AwaitAnswer() {
        // A limit in real time, so that a lost answer fails the caller's state check and does not
        // hang the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Frame();
        while (button->CurrentState() == State::LoadingUrl && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A step of zero length lets the button look for its answer without moving game time,
            // so a slow server does not use up the polling interval.
            Frame(0.f);
        }
    }
    static std::string Bytes(const Profile& p) {
        const auto bytes = FileBytes(p);
        return {bytes.begin(), bytes.end()};
    }
    // Reads the file and not the running game, to show what would survive a restart. A missing or
    // unreadable profile gives -1, which matches no expected count.
    static int SavedCoins(const std::string& udid) {
        auto bytes = File::ReadAllBytes(Local(udid + ".profile"));
        auto saved = bytes ? Profile::Load(udid, *bytes, DateTime::MinValue, false) : nullptr;
        return saved ? saved->Coins() : -1;
    }
};

TEST_F(GiftDownloadTest, WithoutAReportIdNothingIsFetched) {
    MakeButton(server.Url("/gifts/"));
    // 60 frames of 0.1 s are 6 s, longer than the five seconds between two fetches.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    EXPECT_TRUE(waitingSign->activeSelf());
}

TEST_F(GiftDownloadTest, EachAnswerIsTakenOrRefusedAndOnlyAWholeGiftForThisDeviceMerges) {
    Profile gift(me);
    gift.SetCoins(2500);
    gift.SetInt("Costume_Ninja", 1);
    Profile forOther(Udid('B'));
    forOther.SetCoins(900);
    std::string broken = Bytes(gift).substr(0, 60);
    {
        // Whole in its required fields, cut inside the tables: a damaged record.
        Profile big(me);
        big.SetCoins(100);
        for (int i = 0; i < 40; ++i) big.SetInt("key_" + std::to_string(i), i);
        // The record is decrypted, cut to 120 bytes and encrypted again for the same device. It
        // therefore decrypts well, and the damage comes to light only when its tables are read.
        std::vector<uint8_t> record = FileBytes(big);
        Profile::Decrypt(me, record);
        record.resize(120);
        Profile::Encrypt(me, record);
        broken.assign(record.begin(), record.end());
    }
    gui_test::HttpsTestServer stranger;  // a certificate the client does not trust
    // The gift served here is a good one, so the certificate is the only reason left to refuse it.
    stranger.Serve("/gifts/A1", {200, Bytes(gift)});

    // An answer is judged twice. What arrives too late, too large, empty or as a web page is never
    // offered. The damaged gift and the one for another device are offered all the same and fail
    // only at the tap, when they are loaded for merging. The oversized reply is a single byte over
    // the limit.
    const struct Case {
        const char* name;
        std::string baseUrl;
        gui_test::HttpsTestServer::Reply reply;
        bool offered;           // the button shows the gift
        bool merges;            // a tap takes it
        const char* logged;     // the warning said, if any
    } cases[] = {
        {"good", server.Url("/gifts/"), {200, Bytes(gift)}, true, true, nullptr},
        {"wrong certificate", stranger.Url("/gifts/"), {}, false, false, "Gift download refused: the server's certificate is not trusted"},
        {"plain http", "http://127.0.0.1:1/gifts/", {}, false, false, "Gift download refused: not an https:// address"},
        {"not found", server.Url("/gifts/"), {404, "<p>gone</p>"}, false, false, nullptr},
        {"server error page", server.Url("/gifts/"), {200, "<html><body>portal</body></html>"}, false, false, nullptr},
        {"empty", server.Url("/gifts/"), {200, ""}, false, false, nullptr},
        {"slow", server.Url("/gifts/"), {200, Bytes(gift), 3.0}, false, false, nullptr},
        {"oversized", server.Url("/gifts/"), {200, std::string(GUIDownloadDeveloperGift::kMaxGiftBytes + 1, 'x')}, false, false,
         "Gift download refused: the answer is larger than"},
        {"damaged", server.Url("/gifts/"), {200, broken}, true, false, nullptr},
        {"another device's", server.Url("/gifts/"), {200, Bytes(forOther)}, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins again with empty folders and 40 coins, so that a merge in one cannot
        // help or hide another.
        ResetAll();
        ASSERT_TRUE(File::DeleteFilesIn(platform::Folders::PersistentDataPath()));
        ASSERT_TRUE(File::DeleteFilesIn(platform::Folders::TemporaryCachePath()));
        PlayerPrefs::SetString("udid", me);
        GameState::Synchronise();
        GameState::IncrementCoinCount(40);
        GameState::Save();
        PlayerPrefs::SetString(prefkeys::kGiftId, "A1");
        server.Serve("/gifts/A1", c.reply);

        platform_test::LogCapture log;
        MakeButton(c.baseUrl);
        Frame();
        ASSERT_EQ(button->CurrentState(), State::LoadingUrl);
        button->Click({});  // a tap while the fetch runs does nothing
        AwaitAnswer();
        ASSERT_EQ(button->CurrentState(), c.offered ? State::WaitingForClick : State::Disabled);
        EXPECT_EQ(button->sprite->activeSelf(), c.offered);
        EXPECT_EQ(waitingSign->activeSelf(), !c.offered);
        const bool warned = std::any_of(log.lines.begin(), log.lines.end(), [&](const auto& l) {
            // The null check comes before the comparison, because cases without an expected
            // warning have no text to compare with.
            return l.type == engine::LogType::Warning && c.logged && l.text.starts_with(c.logged);
        });
        EXPECT_EQ(warned, c.logged != nullptr);

        if (c.offered) {
            button->Click({});
            EXPECT_EQ(button->CurrentState(), State::ShowResponse);
            EXPECT_EQ(button->infoText->text, c.merges ? "Gift received!" : "Unable to process gift");
        }
        // The id is given up only for a merged gift. After a refusal it stays, so that the gift
        // can be fetched again.
        EXPECT_EQ(PlayerPrefs::HasKey(prefkeys::kGiftId), !c.merges);
        EXPECT_EQ(GameState::CoinCount(), c.merges ? 2540 : 40);
        // The merge adds the gift's 2500 to the 40 there were, and the sum must be on disk as well
        // as in memory.
        EXPECT_EQ(SavedCoins(me), c.merges ? 2540 : 40);
        if (c.merges) {
            // The button shows what the gift brought and not the new total of 2540.
            EXPECT_EQ(button->coinCount->text, "2,500");
            EXPECT_TRUE(button->coinSprite->activeSelf());
            EXPECT_EQ(GameState::GetInt("Costume_Ninja"), 1);
        }
        // The button goes before the next case makes its own, so that two of them never fetch for
        // the same id.
        engine::Destroy(&button->gameObject());
        Frame();
    }
}

TEST_F(GiftDownloadTest, ARefusedFetchIsTriedAgainEveryFiveSecondsAndAMergedGiftEndsThePolling) {
    PlayerPrefs::SetString(prefkeys::kGiftId, "B2");
    server.Serve("/gifts/B2", {404, "no"});
    MakeButton(server.Url("/gifts/"));
    Frame();
    AwaitAnswer();
    ASSERT_EQ(button->CurrentState(), State::Disabled);
    // 48 frames make 4.8 s, just short of the interval. The 0.3 s step further down brings it to
    // 5.1 s and starts the next fetch, by which time the server has the gift.
    for (int i = 0; i < 48; ++i) Frame();
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    Profile gift(me);
    gift.SetCoins(7);
    server.Serve("/gifts/B2", {200, Bytes(gift)});
    Frame(0.3f);
    ASSERT_EQ(button->CurrentState(), State::LoadingUrl);
    AwaitAnswer();
    ASSERT_EQ(button->CurrentState(), State::WaitingForClick);
    button->Click({});
    // The result shows for 4 seconds and fades for half a second; with the id gone no fetch follows.
    for (int i = 0; i < 39; ++i) Frame();
    EXPECT_EQ(button->CurrentState(), State::ShowResponse);
    Frame(0.2f);
    EXPECT_EQ(button->CurrentState(), State::HideResponse);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    // Another 6 s, in which a stored id would have led to a new fetch.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    // The starting 40 and the gift's 7, taken once.
    EXPECT_EQ(GameState::CoinCount(), 47);
}

}  // namespace
