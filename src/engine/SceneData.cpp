/*
 * Moves component fields between JSON and memory through one visitor interface: a component lists
 * its fields once, and the visitor passed in decides what happens to each. Reader takes values
 * from JSON, checks them and throws SceneDataError at the first bad one; references are queued as
 * PendingRef for the loader to resolve once its objects exist. Writer does the reverse for dumps.
 * RefFinder numbers reference fields in visiting order, so a field located in a template can be
 * located again in a copy, which holds while both visit the same fields in the same order.
 */
#include "engine/internal/SceneData.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"

#include <fmt/format.h>

#include <cmath>
#include <set>

namespace engine {

using nlohmann::json;

namespace {
std::string Describe(const std::string& file, const std::string& object, const std::string& field, const std::string& message) {
    // Empty parts are left out: file "a.json", object "/Door" and no field give "a.json: /Door:
    // message".
    std::string out = file;
    for (const std::string* part : {&object, &field})
        if (!part->empty()) out += ": " + *part;
    return out + ": " + message;
}
}  // namespace

// The name alone decides which limit an int field gets. "spawnCount" and "maxItems" are counts;
// "maximum" is not, because the letter after "max" must be a capital. Renaming a field can
// therefore change which values it accepts.
bool IsCountField(std::string_view name) {
    if (name == "count" || name.ends_with("Count") || name.ends_with("CountMin") || name.ends_with("CountMax")) return true;
    return name.size() > 3 && name.starts_with("max") && name[3] >= 'A' && name[3] <= 'Z';
}

// The base class is initialised before the members, so Describe reads the strings before they are
// moved from.
SceneDataError::SceneDataError(std::string f, std::string o, std::string fl, std::string m)
    : std::runtime_error(Describe(f, o, fl, m)),
      file(std::move(f)),
      objectPath(std::move(o)),
      field(std::move(fl)),
      message(std::move(m)) {}

namespace {

const char* KindName(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
    }
}

// Works in one of two modes. With m_obj set, fields are looked up by name and recorded as
// consumed; with m_single set, the reader stands for one list element and each visit gets that
// same value. An absent field keeps what it held, which lets an instance override just part of its
// template.
class Reader final : public FieldVisitor {
public:
    Reader(const json* obj, const json* single, std::string prefix, const std::string& file, const std::string& path,
           std::vector<PendingRef>& refs)
        : m_obj(obj), m_single(single), m_prefix(std::move(prefix)), m_file(file), m_path(path), m_refs(refs) {}

    std::set<std::string> consumed;

    void Visit(std::string_view n, bool& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_boolean()) Fail(n, fmt::format("expected true or false, found {}", KindName(*j)));
            v = j->get<bool>();
        }
    }
    void Visit(std::string_view n, int& v) override {
        if (auto* j = Take(n)) {
            // The number test comes first, as the conversion to double would throw on other types.
            // A value such as 3.0 counts as whole; 3.5 does not.
            if (!j->is_number() || j->get<double>() != std::floor(j->get<double>()))
                Fail(n, fmt::format("expected a whole number, found {}", KindName(*j)));
            const double d = j->get<double>();
            // Both branches check the range while the value is still a double, before it is
            // narrowed to int.
            if (IsCountField(n)) {
                if (d < 0 || d > SceneLimits::kMaxCount)
                    Fail(n, fmt::format("a count of {} is out of range (0 to {})", d, SceneLimits::kMaxCount));
            } else {
                Bounded(n, d);
            }
            v = int(d);
        }
    }
    void Visit(std::string_view n, float& v) override {
        if (auto* j = Take(n)) v = float(Number(n, *j));
    }
    void Visit(std::string_view n, double& v) override {
        if (auto* j = Take(n)) v = Number(n, *j);
    }
    void Visit(std::string_view n, std::string& v) override {
        if (auto* j = Take(n)) {
            if (!j->is_string()) Fail(n, fmt::format("expected a string, found {}", KindName(*j)));
            const auto& text = j->get_ref<const std::string&>();
            if (text.size() > SceneLimits::kMaxStringBytes)
                Fail(n, fmt::format("a text of {} bytes is too long (at most {})", text.size(), SceneLimits::kMaxStringBytes));
            v = text;
        }
    }
    void Visit(std::string_view n, Vector2& v) override {
        if (auto* j = Take(n)) Vec(n, *j, &v.x, 2, 2);
    }
    void Visit(std::string_view n, Vector3& v) override {
        if (auto* j = Take(n)) {
            // Cleared so that [1, 2] gives (1, 2, 0) and not the z left by a template or default.
            v.z = 0.f;
            Vec(n, *j, &v.x, 2, 3);
        }
    }
    void Visit(std::string_view n, Vector4& v) override {
        if (auto* j = Take(n)) {
            v.w = 1.f;  // colours may leave out alpha
            Vec(n, *j, &v.x, 3, 4);
        }
    }
    void VisitEnum(std::string_view n, const EnumAccess& e) override {
        auto* j = Take(n);
        if (!j) return;
        long long value = 0;
        auto byName = [&](const json& s) {
            long long v;
            if (!e.info->ValueOf(s.get<std::string>(), v))
                Fail(n, fmt::format("'{}' is not a {} (one of: {})", s.get<std::string>(), e.info->typeName,
                                    fmt::join(e.info->names, ", ")));
            return v;
        };
        // A string is one name, an integer is taken by value, and a list is accepted for flag
        // enums alone, where names with values 1 and 4 combine to 5 and an empty list gives 0. The
        // integer form can read back what Writer puts out for a value that has no name.
        if (j->is_string())
            value = byName(*j);
        else if (j->is_number_integer())
            value = (long long)Bounded(n, j->get<double>());
        else if (j->is_array() && e.info->flags) {
            for (auto& s : *j) {
                if (!s.is_string()) Fail(n, "expected a list of flag names");
                value |= byName(s);
            }
        } else
            Fail(n, fmt::format("expected a {} name, found {}", e.info->typeName, KindName(*j)));
        e.set(e.ptr, value);
    }
    void VisitRef(std::string_view n, const RefAccess& r) override {
        auto* j = Take(n);
        if (!j) return;
        if (j->is_null()) {
            // An explicit null must also cancel a reference still queued from the template, or
            // resolving would fill the handle again.
            Supersede(r.handle);
            *r.handle = {};
            return;
        }
        // ResolveRefs reads the first key and its string without checking, so the shape of exactly
        // one string entry is settled here.
        if (!j->is_object() || j->size() != 1 || !(j->contains("ref") || j->contains("template")) ||
            !j->begin().value().is_string())
            Fail(n, "expected {\"ref\": \"/Path\"} or {\"template\": \"path\"} or null");
        // Must run before the push below: afterwards it would cancel the new entry too, since both
        // have the same handle address.
        Supersede(r.handle);
        m_refs.push_back({r.handle, r, *j, FieldName(n), m_path, nullptr});
    }
    void VisitAsset(std::string_view n, AssetRefBase& a) override {
        auto* j = Take(n);
        if (!j) return;
        if (j->is_null()) {
            a.SetName("");
            return;
        }
        std::string kind(a.Kind());
        // The single key has to equal the asset's kind, so an asset of another kind is refused
        // here rather than when it is used.
        if (!j->is_object() || j->size() != 1 || !j->contains(kind) || !(*j)[kind].is_string())
            Fail(n, fmt::format("expected {{\"{}\": \"name\"}}", kind));
        a.SetName((*j)[kind].get<std::string>());
    }
    void VisitList(std::string_view n, const ListAccess& l) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_array()) Fail(n, fmt::format("expected a list, found {}", KindName(*j)));
        if (j->size() > SceneLimits::kMaxListLength)
            Fail(n, fmt::format("a list of {} items is too long (at most {})", j->size(), SceneLimits::kMaxListLength));
        // Sized before the elements are visited, because queued references keep the addresses of
        // handles inside them and a later resize could move those.
        l.resize(l.ptr, j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            // The prefix carries the position into errors: a bad "speed" in the third element of
            // "waves" is reported as "waves[2].speed", after the component's type name.
            Reader element(nullptr, &(*j)[i], fmt::format("{}[{}]", FieldName(n), i), m_file, m_path, m_refs);
            l.visit(l.ptr, i, element);
        }
    }
    void VisitStruct(std::string_view n, const StructAccess& s) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_object()) Fail(n, fmt::format("expected an object, found {}", KindName(*j)));
        Reader inner(j, nullptr, FieldName(n), m_file, m_path, m_refs);
        s.visit(s.ptr, inner);
        // Nested objects get no extra allowed keys; "type" and "enabled" are accepted at component
        // level alone.
        inner.CheckUnknown({});
    }

    // Has to run after the fields were visited, since any key not yet consumed counts as unknown.
    // This is how a misspelt field name surfaces as an error instead of silently leaving the
    // default. A list element reader has no keys to check.
    void CheckUnknown(std::initializer_list<const char*> allowed) {
        if (!m_obj) return;
        for (auto it = m_obj->begin(); it != m_obj->end(); ++it) {
            bool ok = consumed.count(it.key()) > 0;
            for (auto* a : allowed) ok = ok || it.key() == a;
            if (!ok) throw SceneDataError(m_file, m_path, Join(m_prefix, it.key()), "unknown field");
        }
    }

private:
    const json* m_obj;
    const json* m_single;
    std::string m_prefix;
    // Held by reference together with the path and the pending list, so the caller's objects must
    // outlive the reader.
    const std::string& m_file;
    const std::string& m_path;
    std::vector<PendingRef>& m_refs;

    static std::string Join(const std::string& prefix, std::string_view n) {
        if (prefix.empty()) return std::string(n);
        if (n.empty()) return prefix;
        return prefix + "." + std::string(n);
    }
    std::string FieldName(std::string_view n) const { return Join(m_prefix, n); }
    // An instance's data names the field anew: what its template left pending there goes (marked,
    // not erased, as the loader counts the list's entries).
    void Supersede(const Handle* handle) {
        for (PendingRef& p : m_refs)
            if (p.handle == handle) p.handle = nullptr;
    }
    [[noreturn]] void Fail(std::string_view n, std::string msg) const {
        throw SceneDataError(m_file, m_path, FieldName(n), std::move(msg));
    }
    // Null means the data does not mention the field. In object mode m_obj must really be a JSON
    // object; callers check that before making the reader.
    const json* Take(std::string_view n) {
        if (m_single) return m_single;
        auto it = m_obj->find(n);
        if (it == m_obj->end()) return nullptr;
        consumed.insert(std::string(n));
        return &*it;
    }
    double Number(std::string_view n, const json& j) const {
        if (!j.is_number()) Fail(n, fmt::format("expected a number, found {}", KindName(j)));
        return Bounded(n, j.get<double>());
    }
    double Bounded(std::string_view n, double d) const {
        // Written as a negated <= so that NaN, for which the comparison is false, is refused too.
        // The limit itself passes.
        if (!(std::fabs(d) <= SceneLimits::kMaxMagnitude))
            Fail(n, fmt::format("{} is out of range (at most {} either way)", d, SceneLimits::kMaxMagnitude));
        return d;
    }
    void Vec(std::string_view n, const json& j, float* out, size_t minN, size_t maxN) const {
        if (!j.is_array() || j.size() < minN || j.size() > maxN)
            Fail(n, fmt::format("expected a list of {} to {} numbers", minN, maxN));
        // Writes through a pointer to x, so the vector's members must be adjacent floats in x, y,
        // z, w order. A short list leaves the last member as the caller preset it.
        for (size_t i = 0; i < j.size(); ++i) out[i] = float(Number(n, j[i]));
    }
};

// Each writer fills one JSON value. A named field becomes a key of it, while an empty name
// replaces the value itself, which lets a list element be a plain number or string.
class Writer final : public FieldVisitor {
public:
    explicit Writer(json& out) : m_out(out) {}
    void Visit(std::string_view n, bool& v) override { Put(n, v); }
    void Visit(std::string_view n, int& v) override { Put(n, v); }
    void Visit(std::string_view n, float& v) override { Put(n, v); }
    void Visit(std::string_view n, double& v) override { Put(n, v); }
    void Visit(std::string_view n, std::string& v) override { Put(n, v); }
    void Visit(std::string_view n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
    void Visit(std::string_view n, Vector3& v) override { Put(n, json::array({v.x, v.y, v.z})); }
    void Visit(std::string_view n, Vector4& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
    void VisitEnum(std::string_view n, const EnumAccess& e) override {
        long long v = e.get(e.ptr);
        // Combined flags may match no single name; the number is written then, so the value is not
        // lost.
        const std::string* name = e.info->NameOf(v);
        if (name)
            Put(n, *name);
        else
            Put(n, v);
    }
    void VisitRef(std::string_view n, const RefAccess& r) override {
        Object* o = Object::Resolve(*r.handle);
        GameObject* go = OwnerOf(o);
        if (!go)
            Put(n, nullptr);
        else if (go->isTemplate())
            Put(n, json{{"template", go->name()}});
        else
            Put(n, json{{"ref", go->Path()}});
    }
    void VisitAsset(std::string_view n, AssetRefBase& a) override {
        if (a.Empty())
            Put(n, nullptr);
        else
            Put(n, json{{std::string(a.Kind()), a.Name()}});
    }
    void VisitList(std::string_view n, const ListAccess& l) override {
        // Started as an array so that an empty list is written as [] and not as null.
        json arr = json::array();
        size_t count = l.size(l.ptr);
        for (size_t i = 0; i < count; ++i) {
            json item;
            Writer w(item);
            l.visit(l.ptr, i, w);
            arr.push_back(std::move(item));
        }
        Put(n, std::move(arr));
    }
    void VisitStruct(std::string_view n, const StructAccess& s) override {
        json obj = json::object();
        Writer w(obj);
        s.visit(s.ptr, w);
        Put(n, std::move(obj));
    }

private:
    json& m_out;
    void Put(std::string_view n, json v) {
        if (n.empty())
            m_out = std::move(v);
        else
            m_out[std::string(n)] = std::move(v);
    }
};

}  // namespace

// The type name becomes the prefix, giving errors such as "Door.speed". Fields are written as they
// are read, so a throw leaves the component partly filled and the caller has to discard it. Queued
// references are appended after those already in refs.
void ReadFields(Component& c, const json& j, const std::string& file, const std::string& objectPath,
                std::vector<PendingRef>& refs) {
    std::string typeName = ComponentRegistry::NameOf(c);
    Reader r(&j, nullptr, typeName, file, objectPath, refs);
    c.Fields(r);
    r.CheckUnknown({"type", "enabled"});
}

namespace {
// Walks a component's reference fields in visiting order, stopping at the one asked for.
class RefFinder final : public FieldVisitor {
public:
    RefFinder(size_t index, const Handle* handle) : m_index(index), m_handle(handle) {}
    std::optional<RefAccess> found;
    size_t foundAt = 0;

    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int&) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, double&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, Vector2&) override {}
    void Visit(std::string_view, Vector3&) override {}
    void Visit(std::string_view, Vector4&) override {}
    void VisitEnum(std::string_view, const EnumAccess&) override {}
    void VisitAsset(std::string_view, AssetRefBase&) override {}
    void VisitRef(std::string_view, const RefAccess& r) override {
        // Matches by position or by address, whichever the caller supplied; the first match stays.
        // With a reference, a list of two references and another reference, the indexes are 0, 1,
        // 2 and 3, so the last index shifts if the list's length changes.
        if (!found && (m_seen == m_index || r.handle == m_handle)) {
            found = r;
            foundAt = m_seen;
        }
        ++m_seen;
    }
    void VisitList(std::string_view, const ListAccess& l) override {
        for (size_t i = 0, n = l.size(l.ptr); i < n && !found; ++i) l.visit(l.ptr, i, *this);
    }
    void VisitStruct(std::string_view, const StructAccess& s) override {
        if (!found) s.visit(s.ptr, *this);
    }

private:
    size_t m_index;
    const Handle* m_handle;
    size_t m_seen = 0;
};
}  // namespace

// Inverse of RefIndexOf: the loader takes an index from a template's component and uses it here on
// a copy. Gives nullopt when the component has no more than n references.
std::optional<RefAccess> NthRef(Component& c, size_t n) {
    RefFinder finder(n, nullptr);
    c.Fields(finder);
    return finder.found;
}

std::optional<size_t> RefIndexOf(Component& c, const Handle* handle) {
    // SIZE_MAX is an index the count does not reach, so the address alone decides.
    RefFinder finder(SIZE_MAX, handle);
    c.Fields(finder);
    if (!finder.found) return std::nullopt;
    return finder.foundAt;
}

json DumpFields(Component& c) {
    // Starts as an object so that a component without fields dumps as {} and not null.
    json out = json::object();
    Writer w(out);
    c.Fields(w);
    return out;
}

}  // namespace engine
