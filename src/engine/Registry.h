#pragma once
// Component types by name, so that scene data can name them and copies can be made of any type.
#include "engine/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    template <class T>
    static bool Register(std::string_view qualifiedName) {
        Add(Unqualified(qualifiedName), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
        return true;
    }
    // Types made only in code still need a factory to be copied.
    template <class T>
    static void EnsureType() {
        if constexpr (std::is_default_constructible_v<T>) {
            static const bool once = (AddType(typeid(T), [] { return std::unique_ptr<Component>(new T()); }), true);
            (void)once;
        }
    }

    static std::unique_ptr<Component> Create(std::string_view name);
    static std::unique_ptr<Component> CreateLike(const Component& c);
    // The registered name of a component's type, or its compiler name when it has none.
    static std::string NameOf(const Component& c);

private:
    static void Add(std::string name, std::type_index type, Factory f);
    static void AddType(std::type_index type, Factory f);
    static std::string Unqualified(std::string_view name);
};

// Registers a component type under its name; each folder lists its types in one registration
// function that the program calls at start-up (core/CoreComponents.cpp, say).
template <class T>
void RegisterComponent(std::string_view name) {
    ComponentRegistry::Register<T>(name);
}

// Component types are no longer registered from static initialisers: say where they go instead.
#define ENGINE_COMPONENT(T) \
    static_assert(false, "Register " #T " in its folder's registration list (world/WorldComponents.cpp, say)")

}  // namespace engine
