/*
 * Answers the publisher SDK's calls on the local machine. Online parameters and redeem codes come
 * from JSON files, the device identifier and spent codes live in PlayerPrefs, and payments and
 * adverts are handed to presenter functions when these are set. Results go back through Post, and
 * the listener is looked up when the posted call runs, so the one registered at that moment hears
 * the answer and none is needed. Init registers the listener; the online parameters load by
 * themselves on first use.
 */
#include "platform/LocalPublisherSdk.h"

#include "platform/File.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/PrefKeys.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace platform {

// Loads on the first question. The reference points at m_config itself, so its contents change
// when LoadOnlineConfig or SetOnlineParams runs later.
const LocalPublisherSdk::Configuration& LocalPublisherSdk::Config() {
    if (!m_config.loaded) {
        const std::string path = m_configPath.empty()
                                     ? File::Combine(engine::World::Get().DataPath(), "publisher/online_params.json")
                                     : m_configPath;
        LoadOnlineConfig(path);
    }
    return m_config;
}

bool LocalPublisherSdk::LoadOnlineConfig(const std::string& path) {
    m_config = Configuration{};
    // Set before anything can fail, so a missing or broken file is tried once and not again at
    // each parameter lookup.
    m_config.loaded = true;
    // A missing file is an accepted case and leaves no log line; one that exists but cannot be
    // read or parsed is logged below.
    if (!File::Exists(path)) return false;
    const auto text = File::ReadAllText(path);
    nlohmann::json doc;
    try {
        // Thrown so that a failed read, a parse error and a wrong top-level type share one log
        // line and one way out.
        if (!text) throw std::runtime_error(File::LastError());
        doc = engine::ParseLimitedJson(*text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        engine::Debug::LogErrorF("Publisher SDK: {}: {}; every online parameter keeps its default", path, e.what());
        return false;
    }
    // A missing key and a value that is not a string both read as empty.
    auto text_of = [&](const char* key) {
        auto it = doc.find(key);
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    m_config.channel = text_of("channel");
    m_config.termsLink = text_of("termsLink");
    m_config.policyLink = text_of("policyLink");
    if (auto params = doc.find("params"); params != doc.end() && params->is_object()) {
        // Values are texts; a number or a flag written without quotes stands for its text.
        for (auto it = params->begin(); it != params->end(); ++it)
            m_config.params[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    }
    return true;
}

// Replaces the whole configuration, links included, and marks it loaded so that Config does not
// read the file over these values.
void LocalPublisherSdk::SetOnlineParams(Params params, std::string channel) {
    m_config = Configuration{};
    m_config.loaded = true;
    m_config.params = std::move(params);
    m_config.channel = std::move(channel);
}

void LocalPublisherSdk::Init(const std::string&, const std::string&, GameType, Listener* listener) {
    SetListener(listener);
}

void LocalPublisherSdk::InitAntiAddiction() {
    Post([this] {
        if (listener()) listener()->OnAntiAddictionInit(true, "local anti-addiction service ready");
    });
}

// The SDK's own identifier of this device, made once and kept in the preferences.
std::string LocalPublisherSdk::DeviceId() {
    constexpr const char* kKey = prefkeys::kSdkDeviceId;
    std::string id = PlayerPrefs::GetString(kKey);
    // The identifier is made only when none is stored; later calls return the stored one.
    if (id.empty()) {
        std::random_device random;
        // Each number is padded to eight hex digits, so the length stays fixed: 0x1a and 0xff give
        // "desktop-0000001a000000ff".
        id = fmt::format("desktop-{:08x}{:08x}", random(), random());
        PlayerPrefs::SetString(kKey, id);
    }
    return id;
}

// Login cannot fail here. Both ids are the device identifier, so the player stays the same for as
// long as the preferences are kept.
void LocalPublisherSdk::Login(LoginType, const std::string&) {
    User user;
    user.playerId = user.userId = DeviceId();
    Post([this, user] {
        if (listener()) listener()->OnLoginResult(AccountEvent::LoginSuccess, user);
    });
}

void LocalPublisherSdk::SubmitUser(const User& user) { engine::Debug::LogF("Publisher SDK: user {} submitted", user.userId); }

void LocalPublisherSdk::VerifyCertification(const std::string&) {
    Post([this] {
        if (listener()) listener()->OnCertification(true, false);
    });
}

// No dialog is shown: the text goes to the log and the confirmation is posted at once, as if the
// player had agreed. The three remaining texts are not used.
void LocalPublisherSdk::Alert(const std::string& title, const std::string& message, const std::string&,
                              const std::string&, const std::string&, std::function<void()> onConfirm) {
    engine::Debug::LogWarningF("{}: {}", title, message);
    if (onConfirm) Post(std::move(onConfirm));
}

void LocalPublisherSdk::ShowExitFlow() {
    Post([this] {
        if (listener()) listener()->OnExitResult({{"code", "1"}});
    });
}

void LocalPublisherSdk::ShowMoreGames() { engine::Debug::Log("Publisher SDK: the more-games page has nothing to show here"); }

// A desktop has no web view to lay over the game: the page opens in the player's browser, which has
// its own way back, and the dialog options have nothing to act on.
void LocalPublisherSdk::OpenWebPage(const std::string& url, const Pairs&) {
    engine::Debug::LogF("Publisher SDK: web page {}", url);
    UrlOpener::Open(url);
}

// The desktop's redeem service answers from a file of the game data: each code with the rewards it
// brings, each code good once on this device (the codes spent are kept in the preferences, as a
// real service keeps them for the account).
void LocalPublisherSdk::VerifyRedeem(const std::string& code) {
    RedeemResult result;
    // Starts as a failure; only the branch that grants the rewards sets it to 1.
    result.resultCode = 0;
    const std::string path = m_redeemPath.empty()
                                 ? File::Combine(engine::World::Get().DataPath(), "publisher/redeem_service.json")
                                 : m_redeemPath;
    nlohmann::json doc;
    try {
        const auto text = File::ReadAllText(path);
        if (!text) throw std::runtime_error(File::LastError());
        doc = nlohmann::json::parse(*text);
        // The key is checked before it is indexed, because indexing a non-const JSON object with a
        // missing key would insert it.
        if (!doc.is_object() || !doc.contains("codes") || !doc["codes"].is_object())
            throw std::runtime_error("no object of codes");
    } catch (const std::exception& e) {
        // The cause goes to the log, while the listener gets only a general message. No code is
        // marked as spent on this path.
        engine::Debug::LogErrorF("Publisher SDK: the redeem service cannot read {}: {}", path, e.what());
        result.errorCode = 503;
        result.errorMessage = "兑换服务暂不可用";
        Post([this, result] {
            if (listener()) listener()->OnRedeemResult(result);
        });
        return;
    }
    // The spent codes are stored as the text of a JSON array. Text that does not parse, or is not
    // an array, counts as an empty list.
    nlohmann::json spent = nlohmann::json::array();
    try {
        spent = nlohmann::json::parse(PlayerPrefs::GetString(prefkeys::kSdkRedeemedCodes, "[]"));
        if (!spent.is_array()) spent = nlohmann::json::array();
    } catch (const std::exception&) {
        spent = nlohmann::json::array();
    }
    const auto& codes = doc["codes"];
    auto entry = codes.find(code);
    // Codes match exactly, case included. Being unknown is tested before being spent, so a spent
    // code that has since left the file answers 404, not 409.
    if (entry == codes.end() || !entry->is_object()) {
        result.errorCode = 404;
        result.errorMessage = "兑换码无效";
    } else if (std::find(spent.begin(), spent.end(), code) != spent.end()) {
        result.errorCode = 409;
        result.errorMessage = "兑换码已被使用";
    } else {
        result.resultCode = 1;
        // Reward values become text: both "100" and a bare 100 arrive as "100".
        for (auto it = entry->begin(); it != entry->end(); ++it)
            result.rewards[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        result.rewardDescription = "兑换成功";
        spent.push_back(code);
        PlayerPrefs::SetString(prefkeys::kSdkRedeemedCodes, spent.dump());
        // The code is recorded and saved before the answer is posted, so it already counts as
        // spent when the game hears of its success.
        PlayerPrefs::Save();
    }
    Post([this, result] {
        if (listener()) listener()->OnRedeemResult(result);
    });
}

void LocalPublisherSdk::Pay(const PayOrder& order) {
    // Copies the order id, so a presenter may answer long after the caller's order is gone. It
    // also captures this object, which must still exist at that time.
    auto answer = [this, id = order.orderId](PayResult result, std::string message) {
        Post([this, id, result, message] {
            if (listener()) listener()->OnPayResult(id, result, message);
        });
    };
    if (!m_payPresenter) {
        answer(PayResult::Failure, "no payment service");
        return;
    }
    engine::Debug::LogF("Publisher SDK: paying {} for {}", order.price, order.productId);
    // Nothing here times out: OnPayResult comes only if the presenter calls back, once for each
    // call.
    m_payPresenter(order, [answer](PayResult result) { answer(result, ""); });
}

std::string LocalPublisherSdk::OnlineString(std::string_view key, std::string_view defaultValue) {
    const auto& params = Config().params;
    auto it = params.find(key);
    // A parameter present with empty text returns that empty text; the default serves only for a
    // missing key.
    return it == params.end() ? std::string(defaultValue) : it->second;
}

// Case does not matter: "ON" gives true and "Off" gives false. Other text, such as "yes" or an
// empty value, gives the default. An unquoted true or 1 in the file works as well, since loading
// stored it as text.
bool LocalPublisherSdk::OnlineBool(std::string_view key, bool defaultValue) {
    const auto& params = Config().params;
    auto it = params.find(key);
    if (it == params.end()) return defaultValue;
    std::string v = it->second;
    // The cast matters because tolower is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (v == "true" || v == "on" || v == "1") return true;
    if (v == "false" || v == "off" || v == "0") return false;
    return defaultValue;
}

// Events go only to the log, with their pairs written as JSON; the flag has no effect.
void LocalPublisherSdk::Event(const std::string& name, const Pairs& pairs, bool) {
    engine::Debug::LogF("Analytics: {} {}", name, nlohmann::json(pairs).dump());
}

// Without a presenter the answer is LoadFailure. Otherwise an advert watched to the end reports
// ShowSuccess and then Finish, in that order within one posted call, and one broken off reports
// Close alone. The presenter's callback captures this object, which must outlive the advert.
void LocalPublisherSdk::ShowAdvert(AdKind kind) {
    if (!m_presenter) {
        Post([this, kind] {
            if (listener()) listener()->OnAdvertEvent(kind, AdEvent::LoadFailure);
        });
        return;
    }
    m_presenter(kind, [this, kind](bool finished) {
        Post([this, kind, finished] {
            if (!listener()) return;
            if (finished) {
                listener()->OnAdvertEvent(kind, AdEvent::ShowSuccess);
                listener()->OnAdvertEvent(kind, AdEvent::Finish);
            } else {
                listener()->OnAdvertEvent(kind, AdEvent::Close);
            }
        });
    });
}

}  // namespace platform
