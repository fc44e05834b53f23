#pragma once
// The game's texture cache and what decides which picture each shared material shows: textures by
// name from the high- or standard-definition folder with reference counts, the quality switch that
// retextures every loaded material, the slope's theme (a texture and a tint per theme for each
// configured material) and the skin materials that costumes retexture.
#include "engine/Component.h"
#include "engine/render/Renderer.h"
#include "platform/PrefKeys.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MaterialManager : public engine::Behaviour {
public:
    struct ReferencedTexture {
        std::shared_ptr<engine::Texture> texture;  // none when the load failed
        int refCount = 0;
    };
    struct TextureConfig {
        engine::MaterialRef material;
        std::vector<engine::MaterialRef> otherMaterials;
        std::vector<std::string> textureNames;  // one per theme
        void Fields(engine::FieldVisitor& f) {
            f("material", material);
            f("otherMaterials", otherMaterials);
            f("textureNames", textureNames);
        }
    };
    struct ColourConfig {
        engine::MaterialRef material;
        std::vector<engine::Color> colours;  // one per theme
        void Fields(engine::FieldVisitor& f) {
            f("material", material);
            f("colours", colours);
        }
    };
    struct SkinMaterial {
        std::string name;
        engine::MaterialRef material;
        void Fields(engine::FieldVisitor& f) {
            f("name", name);
            f("material", material);
        }
    };

    static constexpr const char* HDEnabledKey = prefkeys::kHDEnabled;

    std::vector<std::string> themes;
    std::vector<TextureConfig> textureConfigs;
    std::vector<ColourConfig> colourConfigs;
    std::vector<SkinMaterial> skinMaterials;

    void Fields(engine::FieldVisitor& f) override;

    static MaterialManager* Instance() { return s_instance.Get(); }

    // The device's smaller screen side is above 800 pixels.
    static bool CanEnableHD();
    static bool IsHDEnabledByDefault() { return CanEnableHD(); }
    bool HDEnabled() const;
    void SetHDEnabled(bool value);
    // Retextures every loaded material from "HD/" or "SD/".
    void SwitchTextureQuality(std::string_view qualityPrefix);

    // One reference on the texture, loaded on first use; none for an empty name or a missing file.
    std::shared_ptr<engine::Texture> LoadTexture(std::string_view textureName);
    void UnloadTexture(const std::shared_ptr<engine::Texture>& texture);
    void UnloadTexture(engine::Material* material);
    void UnloadTexture(engine::Renderer* renderer);
    void UpdateTexture(engine::Material* material, std::string_view textureName);
    void UpdateTexture(engine::Renderer* renderer, std::string_view textureName);

    const SkinMaterial* FindSkinMaterial(std::string_view materialName) const;
    void SetSkinTexture(std::string_view materialName, std::string_view textureName);

    // A name not in `themes` applies the first theme.
    void SetTheme(std::string_view themeName);
    void DumpReferencedTextures() const;

    const std::map<std::string, ReferencedTexture, std::less<>>& ReferencedTextures() const { return m_referencedTextures; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<MaterialManager> s_instance;
    std::map<std::string, ReferencedTexture, std::less<>> m_referencedTextures;
};

// Named sets of material textures and tints, one selected at a time; the default when created.
class ThemeManager : public engine::Behaviour {
public:
    struct MaterialConfig {
        engine::MaterialRef material;
        engine::TextureRef texture;
        engine::Color color{0.f};  // alpha 0 or less keeps the tint
        void Fields(engine::FieldVisitor& f) {
            f("material", material);
            f("texture", texture);
            f("color", color);
        }
    };
    struct Theme {
        std::string name;
        std::vector<MaterialConfig> materials;
        void Fields(engine::FieldVisitor& f) {
            f("name", name);
            f("materials", materials);
        }
    };

    std::vector<Theme> themes;
    std::string defaultTheme = "day";

    void Fields(engine::FieldVisitor& f) override;

    static ThemeManager* Instance() { return s_instance.Get(); }
    void SelectTheme(std::string_view themeName);
    void CycleTheme();
    const Theme* CurrentTheme() const { return m_currentTheme; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ThemeManager> s_instance;
    const Theme* m_currentTheme = nullptr;  // into `themes`, which scene data fixes
};
