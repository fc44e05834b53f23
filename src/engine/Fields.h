/*
 * Turns each field that a component declares into one call on a visitor. The call operator picks
 * the kind of field at compile time: plain values and assets are passed by reference, while enums,
 * references, lists and structs go through small access structs of function pointers. Those hide
 * the C++ type, so a visitor can read, resize or walk a field whose type it does not know. Lists
 * and structs lead back to the same visitor for their contents.
 */
#pragma once
// One declaration of a component's tuned fields serves loading scene data, cloning templates,
// the developer pages and dumps:  void Fields(FieldVisitor& f) override { f("speed", speed); }
#include "engine/Math.h"
#include "engine/Object.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;

// ---- enums, written by name in scene data ----
struct EnumInfo {
    std::string typeName;
    std::vector<std::string> names;
    // Parallel to names: values[i] belongs to names[i].
    std::vector<long long> values;
    bool flags = false;  // values may be OR-ed: scene data may give a list of names

    // Gives null when no entry has exactly this value, as with OR-ed flags that have no name of
    // their own. If two names share a value, the earlier one is returned. The pointer leads into
    // names, so it must not outlive this object.
    const std::string* NameOf(long long v) const;
    // The match is exact, including case, and out is left untouched when the name is unknown.
    bool ValueOf(std::string_view name, long long& out) const;
    static EnumInfo Make(const char* type, const char* commaNames, std::vector<long long> values, bool flags);
};

// ENGINE_ENUM(TerrainLayer, Game, Foreground1, Background1, Background2) at namespace scope, after the enum.
#define ENGINE_ENUM_IMPL(E, FLAGS, ...)                                                                    \
    inline const ::engine::EnumInfo& EngineEnumInfo(E*) {                                                  \
        static const ::engine::EnumInfo info = ::engine::EnumInfo::Make(#E, #__VA_ARGS__,                  \
            [] {                                                                                           \
                using enum E;                                                                              \
                std::vector<long long> v;                                                                  \
                for (auto e : std::array{__VA_ARGS__}) v.push_back(static_cast<long long>(e));             \
                return v;                                                                                  \
            }(),                                                                                           \
            FLAGS);                                                                                        \
        return info;                                                                                       \
    }
// The same arguments become both the name text and the values, so the two cannot drift apart. They
// must be bare enumerator names, and at least one is needed for std::array to deduce its type.
#define ENGINE_ENUM(E, ...) ENGINE_ENUM_IMPL(E, false, __VA_ARGS__)
#define ENGINE_FLAGS(E, ...) ENGINE_ENUM_IMPL(E, true, __VA_ARGS__)

// Satisfied once ENGINE_ENUM or ENGINE_FLAGS has been used in the enum's own namespace, because
// EngineEnumInfo is found there through the type of its pointer argument.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
    { EngineEnumInfo(e) } -> std::same_as<const EnumInfo&>;
};

// Access to one enum field without knowing its type. get and set cast ptr back to the enum they
// were made for, so they must only be used with the ptr that came with them.
struct EnumAccess {
    void* ptr;
    const EnumInfo* info;
    long long (*get)(void*);
    void (*set)(void*, long long);
};

// ---- references to objects and components ----
struct RefAccess {
    // Points at the field's own handle, so writing through it redirects the reference.
    Handle* handle;
    // Comes from typeid, so its spelling depends on the compiler and need not match a name in
    // scene data.
    const char* typeName;                      // for error texts
    bool isGameObject;
    Object* (*fromGameObject)(GameObject&);    // the GameObject itself, or its component of the type
    bool (*accepts)(const Object*);            // is this object of the referenced type
};
Object* FindComponentOn(GameObject& go, bool (*accepts)(const Object*));
Object* AsObject(GameObject& go);
GameObject* OwnerOf(Object* o);  // a GameObject itself, or a component's object

// ---- assets referenced by name: {"texture": "name"} ----
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    virtual std::string_view Kind() const = 0;  // the scene-data key: "texture", "clip", "font", ...
    const std::string& Name() const { return m_name; }
    // The name is stored before the hook runs, so OnNameChanged already sees the new one. The hook
    // runs even if the name is the same as before.
    void SetName(std::string name) {
        m_name = std::move(name);
        OnNameChanged();
    }
    bool Empty() const { return m_name.empty(); }
    // Copying a component: the copy refers to the same loaded asset, not only to its name.
    virtual void Assign(const AssetRefBase& other) { SetName(other.Name()); }

protected:
    virtual void OnNameChanged() {}
    std::string m_name;
};

// Access to a vector field of unknown element type. visit passes element i on to the visitor and
// does not check the index, so i must be below size; resize may move the elements and so
// invalidate addresses taken earlier.
struct ListAccess {
    void* ptr;
    size_t (*size)(void*);
    void (*resize)(void*, size_t);
    void (*visit)(void*, size_t, class FieldVisitor&);
};

struct StructAccess {
    void* ptr;
    void (*visit)(void*, class FieldVisitor&);
};

// A plain struct with its own Fields method. Types derived from Object are left out, so a
// component cannot be nested by value as a field; it has to be held through a Ref.
template <class T>
concept FieldStruct = requires(T& t, FieldVisitor& f) { t.Fields(f); } && !std::is_base_of_v<Object, T>;

// Fields arrive as modifiable references, which lets one declaration serve both reading and
// writing: when cloning, one visitor notes the addresses and another overwrites the values. The
// access structs passed in are locals of the call operator, so a visitor may keep the pointers
// inside them but not the address of the struct.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& v) = 0;
    virtual void Visit(std::string_view name, int& v) = 0;
    virtual void Visit(std::string_view name, float& v) = 0;
    virtual void Visit(std::string_view name, double& v) = 0;
    virtual void Visit(std::string_view name, std::string& v) = 0;
    virtual void Visit(std::string_view name, Vector2& v) = 0;
    virtual void Visit(std::string_view name, Vector3& v) = 0;
    virtual void Visit(std::string_view name, Vector4& v) = 0;
    virtual void VisitEnum(std::string_view name, const EnumAccess& e) = 0;
    virtual void VisitRef(std::string_view name, const RefAccess& r) = 0;
    virtual void VisitAsset(std::string_view name, AssetRefBase& a) = 0;
    virtual void VisitList(std::string_view name, const ListAccess& l) = 0;
    virtual void VisitStruct(std::string_view name, const StructAccess& s) = 0;

    template <class T>
    void operator()(std::string_view name, T& value);
};

namespace detail {
// These traits recognise Ref<T> and std::vector and give the call operator the type inside.
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
}  // namespace detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& value) {
    // The first test that fits wins, so an asset type that also had a Fields method would still be
    // visited as an asset.
    if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare the enum's names with ENGINE_ENUM");
        EnumAccess e{&value, &EngineEnumInfo(static_cast<T*>(nullptr)),
                     [](void* p) { return static_cast<long long>(*static_cast<T*>(p)); },
                     [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); }};
        VisitEnum(name, e);
    } else if constexpr (detail::IsRef<T>::value) {
        using U = typename detail::IsRef<T>::type;
        RefAccess r{&value.RawHandle(), typeid(U).name(), std::is_same_v<U, GameObject>,
                    [](GameObject& go) -> Object* {
                        if constexpr (std::is_same_v<U, GameObject>)
                            return AsObject(go);
                        else
                            return FindComponentOn(go, [](const Object* o) { return dynamic_cast<const U*>(o) != nullptr; });
                    },
                    [](const Object* o) { return dynamic_cast<const U*>(o) != nullptr; }};
        VisitRef(name, r);
    } else if constexpr (std::is_base_of_v<AssetRefBase, T>) {
        VisitAsset(name, value);
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::type;
        // std::vector<bool> packs its elements and has no bool& to give out, so the visitor could
        // not bind to one.
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for flags lists");
        // Elements go back through the call operator under an empty name, so lists of structs or
        // lists of lists work with no extra code.
        ListAccess l{&value, [](void* p) { return static_cast<T*>(p)->size(); },
                     [](void* p, size_t n) { static_cast<T*>(p)->resize(n); },
                     [](void* p, size_t i, FieldVisitor& f) { f("", (*static_cast<T*>(p))[i]); }};
        VisitList(name, l);
    } else if constexpr (FieldStruct<T>) {
        StructAccess s{&value, [](void* p, FieldVisitor& f) { static_cast<T*>(p)->Fields(f); }};
        VisitStruct(name, s);
    } else {
        // The Visit overloads take non-const references, so no conversion applies: a field of type
        // short or long fails to compile here instead of being silently narrowed.
        Visit(name, value);
    }
}

// Problems found in tuned values at load: the loader reports them with the object and field.
class FieldErrors {
public:
    // Records the problem and carries on, so one Validate call can report several. Both texts are
    // copied and may be temporaries.
    void Require(bool ok, std::string_view field, std::string_view message) {
        if (!ok) m_errors.push_back({std::string(field), std::string(message)});
    }
    struct Entry {
        std::string field, message;
    };
    const std::vector<Entry>& Entries() const { return m_errors; }
    bool Empty() const { return m_errors.empty(); }

private:
    std::vector<Entry> m_errors;
};

}  // namespace engine
