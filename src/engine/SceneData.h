#pragma once
// Scene data in JSON: reading declared fields, writing them out, and the error that bad data raises.
#include "engine/Component.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace engine {

// One clear error naming the file, the object path and the field.
class SceneDataError : public std::runtime_error {
public:
    SceneDataError(std::string file, std::string objectPath, std::string field, std::string message);
    const std::string file, objectPath, field, message;
};

// Reads a component's fields from its JSON object. References are collected and resolved later by
// the loader; unknown keys, wrong value types and refused values raise SceneDataError.
struct PendingRef {
    Handle* handle;
    RefAccess access;
    nlohmann::json value;
    std::string field;
    std::string objectPath;
    GameObject* base = nullptr;  // what "./" paths start from: the root of the file's object tree
};
void ReadFields(Component& c, const nlohmann::json& j, const std::string& file, const std::string& objectPath,
                std::vector<PendingRef>& refs);

// The component's fields as JSON, references written as object paths.
nlohmann::json DumpFields(Component& c);

}  // namespace engine
