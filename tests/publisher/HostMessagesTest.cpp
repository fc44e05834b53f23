// The host's messages as one table: each case starts from a fresh state, delivers its messages in
// order and compares what changed (flags, coins, ownership, the sequel link and popups) with what
// it should. Good messages act; malformed, unknown and repeated ones are logged and change nothing.
#include "core/SkiGameManagerFixture.h"

#include "publisher/ChannelButtons.h"
#include "publisher/duihuanmares.h"
#include "publisher/wdjAdManager.h"

#include "core/Launcher.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "platform/LogCapture.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Message = std::pair<std::string, std::optional<std::string>>;

// Everything a message may change.
struct Observed {
    // Observe() fills every field, so these initial values never reach a comparison. A field added
    // here must be filled there as well; otherwise both sides hold the same initial value and the
    // new field checks nothing.
    bool javaRedeem = true, kt = false, duoku = false, exitjptj = false, wdjOpen = false, yybButton = false;
    int wdjInterval = 25;
    std::array<bool, 3> pistora{};
    std::string sequelUrl;
    int coins = 0;
    bool redeemGranted = false;  // the channel redeem's goods and marks
    // The defaulted comparison covers every member, so a message that changes something beyond
    // what its case expects fails the case too.
    bool operator==(const Observed&) const = default;
};

// The flags, the advert manager and the sequel link are statics that outlive a test's world.
// Fresh() therefore sets them by hand, before each case and once more in TearDown, and Observe()
// copies the same values out for comparison.
class HostMessagesTest : public gmtest::GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        // The shop and the receiver are created after the state is loaded, and one frame runs
        // before the first message is delivered.
        engine::GameObject::Create("Shop")->AddComponent<GUIShop>();
        engine::GameObject::Create("AndroidReceiver")->AddComponent<duihuanmares>();
        Frame();
    }
    void TearDown() override {
        // Fresh() makes a new advert manager, so the reset of that pointer has to follow it; in
        // the other order a manager would be left for the next test. Both come before the base
        // class takes its own ground away.
        Fresh();
        Launcher::m_wdjAdManager.reset();
        GameManagerTest::TearDown();
    }
    static void Fresh() {
        // The redeem flag starts on and the other flags start off, so the message each case sends
        // to flip one leaves a visible difference.
        Launcher::m_JavahasDuiHuanMa = true;
        Launcher::m_hasKT = Launcher::m_hasDuoku = Launcher::m_hasexitjptj = false;
        Launcher::m_wdjAdManager = std::make_shared<wdjAdManager>();
        // 25 is neither the 10 that a missing argument sets nor the 30 that a case sends, so a
        // changed interval cannot be mistaken for an untouched one.
        Launcher::m_wdjAdManager->setInterver(25);
        SkiGameManager::isShowYybBtn = false;
        SkiGameManager::pistora2pushbool = {false, false, false};
        Okpistora2window::url.clear();
        // These are the five keys Observe() tests for redeemGranted. A mark left from an earlier
        // case could make a redeem look repeated, so the two lists have to stay alike.
        for (const char* key : {"DuiHuanMaflag", "jihuomaReward", "Slope_05", "Suit_Santaclaus", "Powerup_CabinBoosts"})
            GameState::DeleteKey(key);
        // The count is brought to zero by adding its own negative: 750 left by one case gets -750
        // and the next case starts at 0.
        GameState::IncrementCoinCount(-GameState::CoinCount());
    }
    static Observed Observe() {
        Observed o;
        o.javaRedeem = Launcher::m_JavahasDuiHuanMa;
        o.kt = Launcher::m_hasKT;
        o.duoku = Launcher::m_hasDuoku;
        o.exitjptj = Launcher::m_hasexitjptj;
        o.wdjOpen = Launcher::m_wdjAdManager->m_isOpen;
        o.wdjInterval = Launcher::m_wdjAdManager->m_interver;
        o.yybButton = SkiGameManager::isShowYybBtn;
        o.pistora = SkiGameManager::pistora2pushbool;
        o.sequelUrl = Okpistora2window::url;
        o.coins = GameState::CoinCount();
        // All five marks must be 1. A redeem that set four of them would read as not granted and
        // fail the redeem case.
        o.redeemGranted = GameState::GetInt("DuiHuanMaflag") == 1 && GameState::GetInt("jihuomaReward") == 1 &&
                          GameState::GetInt("Slope_05") == 1 && GameState::GetInt("Suit_Santaclaus") == 1 &&
                          GameState::GetInt("Powerup_CabinBoosts") == 1;
        return o;
    }
};

// The expected state is a fresh observation with the case's own edit applied, so a case names only
// what changes and everything else is still compared. An empty edit means that after all its
// messages the state equals the fresh one.
TEST_F(HostMessagesTest, EachMessageActsOnlyWhenItsNameAndArgumentPassTheirChecks) {
    struct Case {
        const char* what;
        std::vector<Message> messages;
        std::function<void(Observed&)> expect;  // applied to a fresh state
        // True asks for at least one warning over the whole case, false for none at all. A message
        // can change nothing and still be valid, such as a switch word in the wrong case, and then
        // no warning is expected.
        bool warns = false;
    };
    const std::nullopt_t none = std::nullopt;
    const std::vector<Case> cases = {
        {"channel redeem switch off", {{"getHasDuihuanma", "false"}}, [](Observed& o) { o.javaRedeem = false; }},
        {"KT pause button on", {{"getHasKT", "true"}}, [](Observed& o) { o.kt = true; }},
        {"switch words are exact", {{"getHasKT", "True"}, {"getHasDuoku", "TRUE"}, {"YYBIsShow", "ON"}}, [](Observed&) {}},
        {"a switch without argument reads off", {{"getHasKT", "true"}, {"getHasKT", none}}, [](Observed&) {}},
        {"Duoku and featured games on", {{"getHasDuoku", "true"}, {"getHasexitjptj", "true"}},
         [](Observed& o) { o.duoku = o.exitjptj = true; }},
        {"channel adverts on with an interval", {{"setWdjIsOpen", "true"}, {"setWdjTimeInterver", "30"}},
         [](Observed& o) {
             // Both messages act, one after the other: the flag opens and 30 replaces the fresh
             // 25.
             o.wdjOpen = true;
             o.wdjInterval = 30;
         }},
        {"no interval means ten seconds", {{"setWdjTimeInterver", none}}, [](Observed& o) { o.wdjInterval = 10; }},
        {"a bad interval leaves it", {{"setWdjTimeInterver", "ten"}, {"setWdjTimeInterver", "0"}, {"setWdjTimeInterver", "999999"}},
         [](Observed&) {}, true},
        {"store coins", {{"KtRewardCoin", "500"}}, [](Observed& o) { o.coins = 500; }},
        {"repeated store coins are each a reward", {{"KtRewardCoin", "500"}, {"KtRewardCoin", "250"}},
         [](Observed& o) { o.coins = 750; }},
        {"negative, zero, huge, spaced or written coins grant nothing",
         {{"KtRewardCoin", "-100"}, {"KtRewardCoin", "0"}, {"KtRewardCoin", "100001"}, {"KtRewardCoin", "99999999999"},
          {"KtRewardCoin", " 5"}, {"KtRewardCoin", "5 coins"}, {"KtRewardCoin", "1e3"}, {"KtRewardCoin", none}},
         [](Observed&) {}, true},
        {"free-coin button shown", {{"YYBIsShow", "on"}}, [](Observed& o) { o.yybButton = true; }},
        {"store thanks with coins", {{"YYBCallBack", "300"}}, [](Observed& o) { o.coins = 300; }},
        {"store thanks without a readable count", {{"YYBCallBack", "lots"}, {"YYBCallBack", "-3"}}, [](Observed&) {}, true},
        {"store thanks without argument", {{"YYBCallBack", none}}, [](Observed&) {}},
        {"sequel popup '1' is the third", {{"getPistora2Push", "1"}}, [](Observed& o) { o.pistora = {false, false, true}; }},
        {"sequel popups add up", {{"getPistora2Push", "0"}, {"getPistora2Push", "2"}},
         [](Observed& o) { o.pistora = {true, true, false}; }},
        {"an empty sequel message clears them", {{"getPistora2Push", "0"}, {"getPistora2Push", ""}}, [](Observed&) {}},
        {"no sequel argument clears them too", {{"getPistora2Push", "2"}, {"getPistora2Push", none}}, [](Observed&) {}},
        {"another sequel word sets nothing", {{"getPistora2Push", "3"}}, [](Observed&) {}},
        {"sequel web link", {{"getPistora2Url", "https://sequel.example/get"}},
         [](Observed& o) { o.sequelUrl = "https://sequel.example/get"; }},
        {"a sequel link that is no web link is refused",
         {{"getPistora2Url", "javascript:alert(1)"}, {"getPistora2Url", "file:///etc/passwd"},
          {"getPistora2Url", "https://a.example/x y"}, {"getPistora2Url", none}},
         [](Observed&) {}, true},
        {"channel redeem", {{"successRes", "anything"}}, [](Observed& o) {
             o.coins = 3000;
             o.redeemGranted = true;
         }},
        {"a repeated channel redeem grants once", {{"successRes", ""}, {"successRes", ""}, {"successRes", none}},
         [](Observed& o) {
             // Three redeems still give 3000 coins, not 9000: the first one pays and sets the
             // marks, the later ones add nothing, and the case expects a warning.
             o.coins = 3000;
             o.redeemGranted = true;
         },
         true},
        {"unknown messages", {{"grantEverything", "1"}, {"KtRewardcoin", "500"}, {"Awake", none}}, [](Observed&) {}, true},
        {"an over-long argument", {{"getPistora2Url", "https://a.example/" + std::string(3000, 'a')}}, [](Observed&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset must come before the observation below, or the expected state would start from
        // what the previous case left.
        Fresh();
        Observed expected = Observe();
        c.expect(expected);
        platform_test::LogCapture log;
        // The state carries over from message to message within a case, which is how a switch
        // turned on can be seen turning off again.
        for (const auto& [method, argument] : c.messages) duihuanmares::Deliver(method, argument);
        EXPECT_EQ(Observe(), expected);
        bool warned = false;
        for (const auto& line : log.lines) warned = warned || line.type == engine::LogType::Warning;
        EXPECT_EQ(warned, c.warns);
    }
}

TEST_F(HostMessagesTest, ACoinGrantIsOnDiskWhenTheNextSaveReturns) {
    Fresh();
    duihuanmares::Deliver("KtRewardCoin", "400");
    GameState::Save();
    // The state in memory is dropped before loading, so the 400 coins can only come from what
    // Save() wrote.
    GameState::ResetForTesting();
    GameState::Load();
    EXPECT_EQ(GameState::CoinCount(), 400);
}

}  // namespace
