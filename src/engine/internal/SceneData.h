#pragma once
// Scene data in JSON: reading declared fields, writing them out, and the error that bad data raises.
#include "engine/internal/EngineOnly.h"

#include "engine/Component.h"
#include "engine/Json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// One clear error naming the file, the object path and the field.
class SceneDataError : public std::runtime_error {
public:
    SceneDataError(std::string file, std::string objectPath, std::string field, std::string message);
    const std::string file, objectPath, field, message;
};

// The most scene data may hold. Deeper nesting would run the loader out of stack, and larger counts
// run the game out of memory or past the range of the whole-number arithmetic they feed; a value
// past a bound is refused at load like any other bad value.
struct SceneLimits {
    static constexpr uint64_t kMaxFileBytes = 16u << 20;
    static constexpr int kMaxJsonDepth = engine::kMaxJsonDepth;     // lists and objects nested in one file
    static constexpr int kMaxObjectDepth = 32;    // objects nested through "children"
    static constexpr int kMaxTemplateDepth = 32;  // templates whose loading loads another
    static constexpr size_t kMaxObjectsPerFile = 20000;
    static constexpr size_t kMaxListLength = 10000;
    static constexpr size_t kMaxStringBytes = 64 * 1024;
    static constexpr double kMaxMagnitude = 1e6;  // any number
    static constexpr int kMaxCount = 1000000;     // a whole-number field named as a count
};
// Whole-number fields named "count", "...Count", "...CountMin", "...CountMax" or "maxSomething"
// hold counts: 0 to kMaxCount.
bool IsCountField(std::string_view name);

// Reads a component's fields from its JSON object. References are collected and resolved later by
// the loader; unknown keys, wrong value types and refused values raise SceneDataError.
struct PendingRef {
    Handle* handle;
    RefAccess access;
    nlohmann::json value;
    std::string field;
    std::string objectPath;
    GameObject* base = nullptr;  // what "./" paths start from: the root of the file's object tree
    Component* component = nullptr;  // whose field it is
};
void ReadFields(Component& c, const nlohmann::json& j, const std::string& file, const std::string& objectPath,
                std::vector<PendingRef>& refs);

// A component's n-th reference field in the order its fields visit them (lists and nested fields
// included), and where a reference field stands in that order: the same on a template component and
// on each copy of it.
std::optional<RefAccess> NthRef(Component& c, size_t n);
std::optional<size_t> RefIndexOf(Component& c, const Handle* handle);

// The component's fields as JSON, references written as object paths.
nlohmann::json DumpFields(Component& c);

}  // namespace engine
