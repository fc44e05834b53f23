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
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();

private:
    static void Add(std::string name, std::type_index type, Factory f);
    static void AddType(std::type_index type, Factory f);
    static std::string Unqualified(std::string_view name);
};

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// In the component's .cpp: ENGINE_COMPONENT(Terrain)
#define ENGINE_COMPONENT(T) \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engine_registered_, __COUNTER__) = ::engine::ComponentRegistry::Register<T>(#T)

}  // namespace engine
