#pragma once
// Assets named in scene data ({"texture": "snow"}): the name is what is stored, the asset is looked up
// when first used. A copied component refers to the very asset its original refers to.
#include "engine/Fields.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

template <class T, const char* KindName, std::shared_ptr<T> (*Lookup)(std::string_view)>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset) { Set(std::move(asset)); }

    std::string_view Kind() const override { return KindName; }

    const std::shared_ptr<T>& Get() const {
        if (!m_resolved) {
            m_resolved = true;
            m_asset = Empty() ? nullptr : Lookup(m_name);
        }
        return m_asset;
    }
    void Set(std::shared_ptr<T> asset) {
        // Assigned in place, not from a copy: the name's storage serves again (materials swapped
        // back and forth on a frame's events).
        if (asset)
            m_name = asset->name();
        else
            m_name.clear();
        m_asset = std::move(asset);
        m_resolved = true;
    }
    T* operator->() const { return Get().get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Assign(const AssetRefBase& other) override {
        if (auto* o = dynamic_cast<const AssetRef*>(&other)) {
            m_name = o->m_name;
            m_asset = o->m_asset;
            m_resolved = o->m_resolved;
        } else {
            SetName(other.Name());
        }
    }

protected:
    void OnNameChanged() override {
        m_asset.reset();
        m_resolved = false;
    }

private:
    mutable std::shared_ptr<T> m_asset;
    mutable bool m_resolved = false;
};

}  // namespace engine
