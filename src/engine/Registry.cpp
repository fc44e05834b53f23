/*
 * Holds component factories by registered name and by C++ type, so scene data can create a
 * component from text and a copy can start from an existing instance. Lookups by instance use its
 * dynamic type, and an unregistered name or type gives null.
 */
#include "engine/Registry.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Tables {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentRegistry::Factory> byType;
    std::unordered_map<std::type_index, std::string> names;
};
Tables& Tab() {
    static Tables t;
    return t;
}
}  // namespace

std::string ComponentRegistry::Unqualified(std::string_view name) {
    // "game::ui::Label" is stored as "Label", so types that differ just by namespace share one
    // name.
    auto pos = name.rfind("::");
    return std::string(pos == std::string_view::npos ? name : name.substr(pos + 2));
}

void ComponentRegistry::Add(std::string name, std::type_index type, Factory f) {
    auto& t = Tab();
    t.byName[name] = f;
    t.byType[type] = f;
    // Registering again replaces both factories, yet emplace keeps the type's first name.
    t.names.emplace(type, std::move(name));
}

void ComponentRegistry::AddType(std::type_index type, Factory f) { Tab().byType.emplace(type, f); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto& t = Tab();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second();
}

std::unique_ptr<Component> ComponentRegistry::CreateLike(const Component& c) {
    auto& t = Tab();
    auto it = t.byType.find(typeid(c));
    return it == t.byType.end() ? nullptr : it->second();
}

std::string ComponentRegistry::NameOf(const Component& c) {
    auto& t = Tab();
    auto it = t.names.find(typeid(c));
    return it == t.names.end() ? std::string(typeid(c).name()) : it->second;
}

}  // namespace engine
