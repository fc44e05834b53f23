#pragma once
// JSON text to objects and back, where a malformed text is a logged error and an empty result.
// T needs nlohmann::json bindings (from_json / to_json).
#include "engine/Json.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

class JsonHelper {
public:
    template <class T>
    static std::optional<T> Deserialize(std::string_view jsonData) {
        if (jsonData.empty()) return std::nullopt;
        try {
            return engine::ParseLimitedJson(jsonData).get<T>();
        } catch (const std::exception& e) {
            LogFailure("Deserialize failed ! :  ", e);
            return std::nullopt;
        }
    }

    template <class T>
    static std::string Serialize(const T& param, bool indented) {
        try {
            return nlohmann::json(param).dump(indented ? 4 : -1);
        } catch (const std::exception& e) {
            LogFailure("Serialize failed :  ", e);
            return {};
        }
    }

private:
    static void LogFailure(const char* prefix, const std::exception& e) {
        // The library's messages name the kind of failure and where it happened.
        engine::Debug::LogError(std::string(prefix) + e.what());
    }
};
