// The plain lines set off by dashes or equals signs trace each host message as it arrives and what
// it changed (the game's own trace texts).
#include "publisher/duihuanmares.h"

#include "publisher/ChannelButtons.h"
#include "publisher/duihuanma.h"
#include "publisher/wdjAdManager.h"

#include "core/Launcher.h"
#include "core/SkiGameManager.h"
#include "items/GUIShop.h"
#include "persistence/GameState.h"
#include "persistence/GameStateKeys.h"
#include "platform/Text.h"
#include "platform/UrlOpener.h"

#include "engine/Log.h"

#include <array>

namespace {

// Deliver() refuses a name that is not listed here, so a new message needs an entry both here and
// in Methods(). The table there has fourteen rows for these twelve names, because two of them are
// bound twice.
constexpr std::array<std::string_view, 12> kMessages = {
    "successRes",      "getHasDuihuanma", "getHasKT",     "getHasDuoku", "KtRewardCoin", "setWdjIsOpen",
    "setWdjTimeInterver", "getPistora2Push", "getPistora2Url", "YYBIsShow", "YYBCallBack", "getHasexitjptj",
};

// The messages that mean something when the host sends no argument at all.
constexpr std::array<std::string_view, 3> kMessagesWithoutArgument = {"setWdjTimeInterver", "getPistora2Push",
                                                                      "YYBCallBack"};

// A whole number in [min, max], written plainly (digits with an optional sign, nothing around them).
std::optional<int> WholeNumber(const std::string& text, int min, int max) {
    // Text that trimming would change is refused, so " 5" fails where "5" passes. Empty text fails
    // too.
    if (text.empty() || text != platform::Text::Trim(text)) return std::nullopt;
    std::optional<int> value = platform::Text::ParseInt(text);
    // Both ends are included: with a range of 1 to 100000, "1" and "100000" pass while "0" and
    // "100001" give no value.
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

}  // namespace

void duihuanmares::Methods(engine::MethodTable& m) {
    m("successRes", &duihuanmares::successRes);
    m("getHasDuihuanma", &duihuanmares::getHasDuihuanma);
    m("getHasKT", &duihuanmares::getHasKT);
    m("getHasDuoku", &duihuanmares::getHasDuoku);
    m("KtRewardCoin", &duihuanmares::KtRewardCoin);
    m("setWdjIsOpen", &duihuanmares::setWdjIsOpen);
    // Bound twice under one name: one handler takes the text, the other serves a message sent
    // without an argument. getPistora2Push below is paired in the same way.
    m("setWdjTimeInterver", &duihuanmares::setWdjTimeInterver);
    m("setWdjTimeInterver", &duihuanmares::setWdjTimeInterverNone);
    m("getPistora2Push", &duihuanmares::getPistora2Push);
    m("getPistora2Push", &duihuanmares::getPistora2PushNone);
    m("getPistora2Url", &duihuanmares::getPistora2Url);
    m("YYBIsShow", &duihuanmares::YYBIsShow);
    m("YYBCallBack", &duihuanmares::YYBCallBack);
    m("getHasexitjptj", &duihuanmares::getHasexitjptj);
}

// The receiver that woke last takes the messages, replacing an earlier one.
void duihuanmares::Awake() { s_instance = engine::Ref<duihuanmares>(this); }

void duihuanmares::OnDestroy() {
    // A receiver that was already replaced must not clear the reference to its successor.
    if (s_instance.Get() == this) s_instance.Reset();
}

// The match is exact, including upper and lower case.
bool duihuanmares::IsMessage(std::string_view method) {
    for (std::string_view name : kMessages)
        if (name == method) return true;
    return false;
}

// The checks run from name to receiver to length, and the first failure ends the delivery. True
// means that the message was passed on, not that its handler accepted the value: "abc" for
// KtRewardCoin still returns true though it grants nothing.
bool duihuanmares::Deliver(std::string_view method, const std::optional<std::string>& argument) {
    if (!IsMessage(method)) {
        // The refused name is left out of the log; the later warnings can print the method because
        // it has matched the list by then.
        engine::Debug::LogWarning("duihuanmares: the host sent a message this game does not take; it is ignored");
        return false;
    }
    duihuanmares* receiver = m_instance();
    if (!receiver) {
        engine::Debug::LogWarningF("duihuanmares: {} arrived while no receiver is in the scene; it is ignored", method);
        return false;
    }
    // An argument of exactly kMaxArgumentLength, 2048 characters, still passes; 2049 is refused.
    if (argument && argument->size() > kMaxArgumentLength) {
        engine::Debug::LogWarningF("duihuanmares: {} came with an over-long argument; it is ignored", method);
        return false;
    }
    if (argument) {
        receiver->gameObject().SendMessage(method, *argument);
        return true;
    }
    // A missing argument is sent on as none for the three listed names and as empty text for the
    // others. Empty text turns a switch off and fails the number and link checks, so getHasKT
    // without an argument clears its flag.
    bool takesNone = false;
    for (std::string_view name : kMessagesWithoutArgument) takesNone = takesNone || name == method;
    if (takesNone)
        receiver->gameObject().SendMessage(method);
    else
        receiver->gameObject().SendMessage(method, std::string());
    return true;
}

// ---------------------------------------------------------------- the messages

void duihuanmares::successRes(const std::string&) {
    // The channel's redeem grants its goods once for good: a second report changes nothing.
    if (GameState::GetInt(statekeys::kRedeemCodeUsed) == 1 || GameState::GetInt(statekeys::kRedeemReward) == 1) {
        engine::Debug::LogWarning("duihuanmares: the channel redeem was reported again; it was granted already");
        return;
    }
    // The shop is looked up before the flag is written, so a report that comes too early leaves
    // the redeem open and a later one can still grant it.
    GUIShop* shop = GUIShop::Instance();
    if (!shop) {
        engine::Debug::LogWarning("duihuanmares: the channel redeem arrived before the shop exists; nothing granted");
        return;
    }
    // The flag first, so that the grant's one save writes both.
    GameState::SetInt(statekeys::kRedeemCodeUsed, 1);
    shop->duihuanmaReward();
    // The window closes when there is one; the grant does not need it.
    if (duihuanma* window = duihuanma::Instance(); window && window->Window()) window->setHide();
}

// Exactly "true" switches on; other text, such as "True", "1" or nothing, switches off.
void duihuanmares::getHasDuihuanma(const std::string& flag) { Launcher::m_JavahasDuiHuanMa = flag == "true"; }

void duihuanmares::getHasKT(const std::string& flag) { Launcher::m_hasKT = flag == "true"; }

void duihuanmares::getHasDuoku(const std::string& flag) {
    engine::Debug::Log("-------getHasDuoku = " + flag);
    Launcher::m_hasDuoku = flag == "true";
}

void duihuanmares::KtRewardCoin(const std::string& number) {
    // The range check comes before the coin count is touched, so zero, a negative number or one
    // above the limit can neither take coins away nor add too many.
    std::optional<int> coins = WholeNumber(number, 1, kMaxCoinGrant);
    if (!coins) {
        engine::Debug::LogWarningF("duihuanmares: KtRewardCoin needs a whole number of coins from 1 to {}; nothing granted",
                                   kMaxCoinGrant);
        return;
    }
    engine::Debug::LogF("------KtRewardCoin number = {}", *coins);
    GameState::IncrementCoinCount(*coins);
    // Saved straight after the grant, so the coins do not depend on a later save.
    GameState::SaveInBackground();
}

void duihuanmares::setWdjIsOpen(const std::string& flag) {
    // Without an advert manager the message is dropped; it is not kept for one made later.
    if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->m_isOpen = flag == "true";
}

void duihuanmares::setWdjTimeInterver(const std::string& seconds) {
    // A refused value leaves the current interval alone. That differs from a message without an
    // argument, which sets the interval to 10.
    std::optional<int> interval = WholeNumber(seconds, 1, kMaxAdvertInterval);
    if (!interval) {
        engine::Debug::LogWarningF("duihuanmares: setWdjTimeInterver needs whole seconds from 1 to {}; the interval stays",
                                   kMaxAdvertInterval);
        return;
    }
    if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->setInterver(*interval);
}

void duihuanmares::setWdjTimeInterverNone() {
    engine::Debug::Log("-------wdj TimeInterver meiyoushezhi");
    if (Launcher::m_wdjAdManager) Launcher::m_wdjAdManager->setInterver(10);
}

void duihuanmares::getPistora2Push(const std::string& st) {
    engine::Debug::Log("=====================getPistora2Pushst:" + st);
    // Empty text counts the same as no argument: both clear the three entries.
    if (st.empty()) {
        getPistora2PushNone();
        return;
    }
    engine::Debug::Log("=====================getPistora2PushstNonull:" + st);
    // The number sent is not the index used: "0" sets entry 0, "1" sets entry 2 and "2" sets entry
    // 1. Other text matches no branch and leaves the entries as they were.
    auto& push = SkiGameManager::pistora2pushbool;
    // Entries are only ever set here; the empty message clears them all.
    if (st == "0") {
        engine::Debug::Log("=====================getPistora2Pushs0000");
        push[0] = true;
    } else if (st == "1") {
        engine::Debug::Log("=====================getPistora2Pushst1111");
        push[2] = true;
    } else if (st == "2") {
        engine::Debug::Log("=====================getPistora2Pushst2222");
        push[1] = true;
    }
}

void duihuanmares::getPistora2PushNone() {
    engine::Debug::Log("=====================getPistora2Pushstnull");
    SkiGameManager::pistora2pushbool = {false, false, false};
}

void duihuanmares::getPistora2Url(const std::string& link) {
    // Checked before the text is logged or stored, so a refused link appears in neither place and
    // the earlier one stays in use.
    if (!platform::UrlOpener::IsWebLink(link)) {
        engine::Debug::LogWarning("duihuanmares: getPistora2Url sent no web link; the sequel link stays");
        return;
    }
    engine::Debug::Log("----------getPistora2Url:" + link);
    Okpistora2window::url = link;
}

// This switch reads "on", unlike the others here, which read "true"; sending "true" turns the
// button off.
void duihuanmares::YYBIsShow(const std::string& flag) { SkiGameManager::isShowYybBtn = flag == "on"; }

void duihuanmares::YYBCallBack(const std::string& coins) {
    std::optional<int> count = WholeNumber(coins, 1, kMaxCoinGrant);
    if (!count) {
        engine::Debug::LogWarningF("duihuanmares: YYBCallBack needs a whole number of coins from 1 to {}; nothing granted",
                                   kMaxCoinGrant);
        return;
    }
    // Stored only after the check, so a refused message leaves the count of the last accepted one.
    // The grant then adds this number to the coins the player has.
    coinnumbers = *count;
    engine::Debug::LogF("=====>>>coinnumbers:{}", coinnumbers);
    GameState::IncrementCoinCount(coinnumbers);
    GameState::SaveInBackground();
}

// Empty text, which Deliver() also sends for a missing argument, clears the flag.
void duihuanmares::getHasexitjptj(const std::string& flag) {
    engine::Debug::Log("-------getHasexitjptj = " + flag);
    Launcher::m_hasexitjptj = flag == "true";
}
