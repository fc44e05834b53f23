#include "publisher/KarvexSDKManager.h"

#include "core/GameUtils.h"
#include "core/SkiGameManager.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "platform/File.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace {

struct Config {
    bool loaded = false;
    KarvexSDKManager::Params params;
    std::string channel;
};

Config& S() {
    static Config config;
    return config;
}

// The configuration, read from the game data the first time it is asked for.
const Config& Current() {
    Config& c = S();
    if (!c.loaded) {
        c.loaded = true;
        KarvexSDKManager::LoadOnlineConfig(
            platform::File::Combine(engine::World::Get().DataPath(), "publisher/online_params.json"));
    }
    return c;
}

std::string SwitchKey(std::string_view key) {
    std::string k(key);
    std::replace(k.begin(), k.end(), '.', '_');
    return k;
}

std::optional<std::string> Find(std::string_view key) {
    const auto& params = Current().params;
    auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::string KarvexSDKManager::GetUMOnlineParams(std::string_view key, std::string_view defaultValue) {
    return Find(key).value_or(std::string(defaultValue));
}

bool KarvexSDKManager::GetSwitchByKey(std::string_view key) { return GetUMOnlineParams(SwitchKey(key), "off") == "on"; }

bool KarvexSDKManager::GetSwitchByKeyDefaultOn(std::string_view key) {
    return GetUMOnlineParams(SwitchKey(key), "on") == "on";
}

int KarvexSDKManager::GetOnlineIntByKey(std::string_view key, int defaultValue) {
    const std::string text = GetUMOnlineParams(key, "");
    return text.empty() ? defaultValue : GameUtils::StringToInt(text, defaultValue);
}

std::string KarvexSDKManager::GetOnlineStringByKey(std::string_view key, std::string_view defaultValue) {
    std::string text = GetUMOnlineParams(key, "");
    return text.empty() ? std::string(defaultValue) : text;
}

std::string KarvexSDKManager::GetWsitchByKeyValue(std::string_view key) { return GetUMOnlineParams(key, ""); }

bool KarvexSDKManager::IsBrakka4399ButtonSwitch() {
    return platform::Text::EqualsIgnoreCase(GetUMOnlineParams("Brakka4399ButtonSwitch", "false"), "true");
}

std::string KarvexSDKManager::getChannelName() { return Current().channel; }

bool KarvexSDKManager::isShowMoreGame() {
    const std::string code = getChannelName();
    return code == "CMCC" || code == "CT" || code == "CU";
}

void KarvexSDKManager::ShowExitGame() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (gm && gm->m_isShowAd_Exit) showInterstitialAd();
    engine::Application::Quit();
}

bool KarvexSDKManager::LoadOnlineConfig(const std::string& path) {
    Config& c = S();
    c.loaded = true;
    c.params.clear();
    c.channel.clear();
    if (!platform::File::Exists(path)) return false;
    const auto text = platform::File::ReadAllText(path);
    nlohmann::json doc;
    try {
        if (!text) throw std::runtime_error(platform::File::LastError());
        doc = nlohmann::json::parse(*text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        engine::Debug::LogErrorF("KarvexSDKManager: {}: {}; every online parameter keeps its default", path, e.what());
        return false;
    }
    if (auto channel = doc.find("channel"); channel != doc.end() && channel->is_string()) c.channel = channel->get<std::string>();
    if (auto params = doc.find("params"); params != doc.end() && params->is_object()) {
        // Values are texts; a number or a flag written without quotes stands for its text.
        for (auto it = params->begin(); it != params->end(); ++it)
            c.params[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    }
    return true;
}

void KarvexSDKManager::SetOnlineParams(Params params, std::string channel) {
    Config& c = S();
    c.loaded = true;
    c.params = std::move(params);
    c.channel = std::move(channel);
}

void KarvexSDKManager::ResetForTesting() { S() = Config{}; }
