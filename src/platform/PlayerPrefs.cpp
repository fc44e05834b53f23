/*
 * Keeps typed settings in one in-memory map and converts that map to and from a JSON object on
 * disk. Reads, changes and deletions go through Loaded, which fetches the file on the first call;
 * changes touch only the map and raise a dirty flag, and Save later writes the whole map in one
 * go. An entry that cannot be understood is dropped alone, while a file that is unreadable as a
 * whole is moved aside, or blocks saving when it cannot be moved.
 */
#include "platform/PlayerPrefs.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <variant>

namespace platform {
namespace {
using nlohmann::json;
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

struct State {
    bool loaded = false;
    bool dirty = false;
    bool keepFile = false;  // the unreadable file could not be set aside: never write over it
    std::string path;
    Values values;
};

State& S() {
    // Built on the first call, so using it does not depend on the order in which globals are
    // initialised.
    static State state;
    return state;
}

// One entry: {"int": 3}, {"float": 0.5} (non-finite floats as "NaN", "Infinity", "-Infinity") or
// {"string": "text"}.
std::optional<Value> ParseEntry(const json& entry) {
    // Exactly one member keeps the type unambiguous: {"int": 1, "float": 2} is dropped rather than
    // guessed at.
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto first = entry.begin();
    const std::string& type = first.key();
    const json& v = first.value();
    if (type == "int") {
        // The unsigned test comes first because is_number_integer is also true for unsigned
        // numbers, and a huge one could wrap when read as int64_t. 3000000000 lands here, exceeds
        // INT_MAX (2147483647) and falls through to the final nullopt.
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() <= uint64_t(INT_MAX)) return Value(int(v.get<uint64_t>()));
        } else if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            if (i >= INT_MIN && i <= INT_MAX) return Value(int(i));
        }
    } else if (type == "float") {
        if (v.is_number()) {
            // The range is checked as a double, before narrowing, since converting a double beyond
            // float's range is undefined. 1e39 is dropped.
            const double d = v.get<double>();
            if (std::fabs(d) <= FLT_MAX) return Value(float(d));
        } else if (v.is_string()) {
            // Text is accepted only for non-finite values: "Infinity" passes, while a quoted "0.5"
            // parses to a finite number and is refused.
            if (auto f = Text::ParseFloat(v.get<std::string>()); f && !std::isfinite(*f)) return Value(*f);
        }
    } else if (type == "string" && v.is_string()) {
        return Value(v.get<std::string>());
    }
    return std::nullopt;
}

// Gives nullopt, with problem filled in, only when the document as a whole is unusable; the caller
// then treats the file as corrupt.
std::optional<Values> Parse(const std::string& path, const std::string& text, std::string& problem) {
    json doc;
    try {
        doc = engine::ParseLimitedJson(text);
    } catch (const std::exception& e) {
        problem = e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    // One bad entry costs only itself: the others, the device identifier above all, stay.
    Values values;
    for (const auto& [key, entry] : doc.items()) {
        if (auto value = ParseEntry(entry))
            values.emplace(key, std::move(*value));
        else
            engine::Debug::LogWarningF("Preferences file {}: dropped the bad value of key \"{}\": {}", path, key,
                                       entry.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 80));
    }
    return values;
}

json EntryJson(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return {{"int", *i}};
    // A finite float is written as a double, which holds it exactly, so reading it back gives the
    // same float. JSON has no numbers for NaN and the infinities, hence the text form.
    if (const float* f = std::get_if<float>(&value))
        return {{"float", std::isfinite(*f) ? json(double(*f)) : json(Text::FormatInvariant(*f))}};
    return {{"string", std::get<std::string>(value)}};
}

State& Loaded() {
    State& s = S();
    if (s.loaded) return s;
    // Set before the file is touched, so every return below leaves a usable state and a failed
    // read is not repeated on each later call.
    s.loaded = true;
    s.path = File::Combine(Folders::PersistentDataPath(), PlayerPrefs::FileName);
    // No file simply means an empty map that is not dirty, so Save writes nothing until a value is
    // set.
    if (!File::Exists(s.path)) return s;

    std::string problem;
    if (auto text = File::ReadAllText(s.path)) {
        if (auto values = Parse(s.path, *text, problem)) {
            s.values = std::move(*values);
            return s;
        }
    } else {
        // Captured before SetAside runs, because that step's own failure is reported through
        // LastError too.
        problem = File::LastError();
    }
    // Starting empty must not cost the player the old file: move it aside before anything is saved.
    if (const auto aside = File::SetAside(s.path, "corrupt")) {
        engine::Debug::LogErrorF("Preferences file {} is unreadable ({}); starting with empty preferences, the file is kept as {}",
                                 s.path, problem, *aside);
    } else {
        s.keepFile = true;
        engine::Debug::LogErrorF("Preferences file {} is unreadable ({}) and could not be set aside ({}); starting with empty preferences that will not be saved",
                                 s.path, problem, File::LastError());
    }
    return s;
}

// The pointer leads into the map and holds only until that key is changed or removed, so the
// getters copy the value out at once.
const Value* Find(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

void Store(std::string_view key, Value value) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
    } else {
        // Variant equality compares the type as well: int 1 over float 1.0 counts as a change,
        // while int 1 over int 1 leaves the dirty flag alone and spares a write.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    s.dirty = true;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Value* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = Find(key);
    const std::string* text = v ? std::get_if<std::string>(v) : nullptr;
    return text ? *text : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Store(key, Value(value)); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store(key, Value(value)); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store(key, Value(std::string(value))); }

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    // Removing an absent key changes nothing, so it must not cause a write.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    State& s = Loaded();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    // Uses S rather than Loaded: if nothing was loaded, nothing can have changed, and saving
    // should not start a read.
    State& s = S();
    if (!s.loaded || !s.dirty) return true;
    // The dirty flag stays raised, so later calls keep returning false instead of reporting
    // success for changes that exist only in memory.
    if (s.keepFile) return false;
    std::string text;
    try {
        // Starts as an object explicitly, because a default json is null: after DeleteAll the file
        // must hold {}, or Parse would reject it as "not a JSON object".
        json doc = json::object();
        for (const auto& [key, value] : s.values) doc[key] = EntryJson(value);
        // Keys and texts that are not valid UTF-8 are written with replacement characters.
        text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        engine::Debug::LogErrorF("Unable to save preferences to {}: {}", s.path, e.what());
        return false;
    }
    if (!File::WriteAllText(s.path, text)) return false;
    s.dirty = false;
    return true;
}

void PlayerPrefs::ResetForTesting() { S() = State{}; }

}  // namespace platform
