#pragma once
// What delayed calls, routines-by-name and messages can name on a component, declared once:
//   void Methods(MethodTable& m) override { m("Blink", &GUIBlinker::Blink); }
#include "engine/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class MethodTable {
public:
    struct Entry {
        std::string name;
        std::function<void(Component*)> call;
        std::function<void(Component*, const std::string&)> callWithText;
        std::function<Routine(Component*)> routine;
    };

    template <class T>
    void operator()(std::string_view name, void (T::*fn)()) {
        Add(name).call = [fn](Component* c) { (static_cast<T*>(c)->*fn)(); };
    }
    template <class T>
    void operator()(std::string_view name, void (T::*fn)(const std::string&)) {
        Add(name).callWithText = [fn](Component* c, const std::string& s) { (static_cast<T*>(c)->*fn)(s); };
    }
    template <class T>
    void operator()(std::string_view name, Routine (T::*fn)()) {
        Add(name).routine = [fn](Component* c) { return (static_cast<T*>(c)->*fn)(); };
    }

    const Entry* Find(std::string_view name) const {
        for (auto& e : m_entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    Entry& Add(std::string_view name) {
        for (auto& e : m_entries)
            if (e.name == name) return e;
        m_entries.push_back({std::string(name), {}, {}, {}});
        return m_entries.back();
    }
    std::vector<Entry> m_entries;
};

// The table of a component's dynamic type, built once per type.
const MethodTable& MethodsOf(Component& c);

}  // namespace engine
