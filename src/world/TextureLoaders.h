#pragma once
// Components that hold textures only while their object is enabled, so a hidden screen releases its
// pictures: a list of material bindings filled in the first frame after each enabling, and one
// material given the picture that fits the platform's store.
#include "engine/Component.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

class TextureResourceLoader : public engine::Behaviour {
public:
    struct Binding {
        engine::MaterialRef material;
        std::string textureName;
        void Fields(engine::FieldVisitor& f) {
            f("material", material);
            f("textureName", textureName);
        }
    };
    std::vector<Binding> bindings;
    bool autoLoadTextures = true;

    void Fields(engine::FieldVisitor& f) override;
    void LoadTextures();
    bool Updated() const { return m_updated; }

protected:
    void OnEnable() override { m_updated = false; }
    void Update() override {
        if (autoLoadTextures) LoadTextures();
    }
    void OnDisable() override;

private:
    bool m_updated = false;
    // What each binding took, so only that is given back.
    std::vector<std::shared_ptr<engine::Texture>> m_taken;
};

class PlatformImage : public engine::Behaviour {
public:
    engine::MaterialRef material;
    std::string testImageName, iOSImageName, googlePlayImageName, amazonImageName, nookImageName;

    void Fields(engine::FieldVisitor& f) override;
    std::string GetImageName() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Texture> m_taken;
};
