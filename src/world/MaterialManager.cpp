/*
 * Keeps one cache entry per texture name with a count of its users, and puts cached textures on
 * shared materials. Theme and skin changes both end in UpdateTexture, which loads through the
 * cache, while a quality switch goes over the loaded materials and replaces cached pictures
 * without touching their counts. The stored HD preference decides which folder LoadTexture tries
 * first, so Awake settles it before the first switch. ThemeManager works apart from the cache: it
 * sets the textures its themes refer to directly and remembers the selected theme by address.
 */
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/render/Resources.h"
#include "engine/render/Screen.h"
#include "platform/PlayerPrefs.h"

#include <fmt/format.h>

#include <algorithm>

using platform::PlayerPrefs;

void MaterialManager::Fields(engine::FieldVisitor& f) {
    f("themes", themes);
    f("textureConfigs", textureConfigs);
    f("colourConfigs", colourConfigs);
    f("skinMaterials", skinMaterials);
}

void MaterialManager::Awake() {
    s_instance = this;
    // The first run stores the default for this screen. Later runs keep the player's choice,
    // except that HD is turned off where the screen is too small for it.
    if (!PlayerPrefs::HasKey(HDEnabledKey))
        PlayerPrefs::SetInt(HDEnabledKey, IsHDEnabledByDefault() ? 1 : 0);
    else if (!CanEnableHD())
        PlayerPrefs::SetInt(HDEnabledKey, 0);
    // The quality in force applies from the start, so every texture comes from one folder.
    SwitchTextureQuality(HDEnabled() ? "HD/" : "SD/");
}

void MaterialManager::OnDestroy() {
    // Clears the shared instance only if it is still this one, so destroying an older manager does
    // not unregister a newer one.
    if (s_instance.Get() == this) s_instance.Reset();
}

// The smaller side makes the answer independent of orientation: 1920 by 1080 qualifies with 1080,
// 1280 by 720 does not.
bool MaterialManager::CanEnableHD() { return std::min(engine::Screen::width(), engine::Screen::height()) > 800; }

bool MaterialManager::HDEnabled() const { return PlayerPrefs::GetInt(HDEnabledKey, 0) == 1; }

void MaterialManager::SetHDEnabled(bool value) {
    // An unchanged setting returns early, which spares reloading the texture of every loaded
    // material.
    if (value == HDEnabled()) return;
    SwitchTextureQuality(value ? "HD/" : "SD/");
    PlayerPrefs::SetInt(HDEnabledKey, value ? 1 : 0);
}

void MaterialManager::SwitchTextureQuality(std::string_view qualityPrefix) {
    std::string folder(qualityPrefix);
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Textures asked for by name later come from the same folder.
    engine::Resources::SetTextureQuality(folder);
    for (const auto& material : engine::Material::AllMaterials()) {
        const auto& current = material->mainTexture();
        if (!current) continue;
        auto loaded = engine::Texture::Load(std::string(qualityPrefix) + current->name());
        // A picture that fails to load from the new folder leaves the material with its present
        // one.
        if (!loaded) continue;
        // If the load returns the very object the cache holds, it must not be unloaded, as the
        // material is about to show it.
        if (auto it = m_referencedTextures.find(current->name()); it != m_referencedTextures.end() && it->second.texture != loaded) {
            // The old picture's pixels go; its handle stays valid for any material still holding it.
            if (it->second.texture) it->second.texture->Unload();
            it->second.texture = loaded;
        }
        material->SetMainTexture(loaded);
    }
}

std::shared_ptr<engine::Texture> MaterialManager::LoadTexture(std::string_view textureName) {
    if (textureName.empty()) return nullptr;
    if (auto it = m_referencedTextures.find(textureName); it != m_referencedTextures.end()) {
        // Each request for a cached name takes one more reference, to be given back by its own
        // UnloadTexture call.
        ++it->second.refCount;
        return it->second.texture;
    }
    std::shared_ptr<engine::Texture> texture;
    // A texture missing from the HD folder falls back to the SD one; an error is logged only when
    // that fails too.
    if (HDEnabled()) texture = engine::Texture::Load("HD/" + std::string(textureName));
    if (!texture) {
        const std::string path = "SD/" + std::string(textureName);
        texture = engine::Texture::Load(path);
        if (!texture) engine::Debug::LogError("Failed to load texture: " + path);
    }
    // A failed load is stored as well, so asking for the name again returns null from the cache
    // without another file access or log line.
    m_referencedTextures.emplace(std::string(textureName), ReferencedTexture{texture, 1});
    return texture;
}

void MaterialManager::UnloadTexture(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture) return;
    // Found by the texture itself: a name given with a folder would not match its file name.
    auto it = std::find_if(m_referencedTextures.begin(), m_referencedTextures.end(),
                           [&](const auto& e) { return e.second.texture == texture; });
    if (it != m_referencedTextures.end()) {
        // After two loads of one name, the first call lowers the count from 2 to 1 and stops here;
        // the second reaches 0, drops the entry and frees the pixels. A texture the cache does not
        // know is unloaded at once.
        if (--it->second.refCount > 0) return;
        m_referencedTextures.erase(it);
    }
    texture->Unload();
}

void MaterialManager::UnloadTexture(engine::Material* material) {
    if (!material) return;
    UnloadTexture(material->mainTexture());
    // This material loses its picture even when other references keep the texture loaded.
    material->SetMainTexture(nullptr);
}

void MaterialManager::UnloadTexture(engine::Renderer* renderer) {
    if (renderer) UnloadTexture(renderer->material().get());
}

void MaterialManager::UpdateTexture(engine::Material* material, std::string_view textureName) {
    // An empty name loads nothing and so clears the material's picture.
    if (material) material->SetMainTexture(LoadTexture(textureName));
}

void MaterialManager::UpdateTexture(engine::Renderer* renderer, std::string_view textureName) {
    if (!renderer) return;
    auto material = renderer->material();
    UpdateTexture(material.get(), textureName);
    renderer->SetMaterial(material);
}

// The result points into skinMaterials and is valid only while that vector stays unchanged. The
// first entry with the exact name wins.
const MaterialManager::SkinMaterial* MaterialManager::FindSkinMaterial(std::string_view materialName) const {
    for (const auto& s : skinMaterials)
        if (s.name == materialName) return &s;
    return nullptr;
}

void MaterialManager::SetSkinTexture(std::string_view materialName, std::string_view textureName) {
    if (const SkinMaterial* s = FindSkinMaterial(materialName)) UpdateTexture(s->material.Get().get(), textureName);
}

void MaterialManager::SetTheme(std::string_view themeName) {
    auto it = std::find(themes.begin(), themes.end(), themeName);
    // The theme's position is the index into every config's lists, so those must follow the order
    // of themes. For the third theme the index is 2, and a config with two textures is skipped.
    const size_t index = it == themes.end() ? 0 : size_t(it - themes.begin());
    for (const auto& config : textureConfigs) {
        // A config without an entry for the theme keeps its texture.
        if (index >= config.textureNames.size()) continue;
        UpdateTexture(config.material.Get().get(), config.textureNames[index]);
        for (const auto& other : config.otherMaterials) UpdateTexture(other.Get().get(), config.textureNames[index]);
    }
    for (const auto& config : colourConfigs)
        if (index < config.colours.size() && config.material) config.material->SetColor("_TintColor", config.colours[index]);
}

void MaterialManager::DumpReferencedTextures() const {
    std::string text = "Referenced textures\n";
    for (const auto& [name, entry] : m_referencedTextures)
        text += fmt::format("{}: {}, {}\n", name, entry.texture ? "True" : "False", entry.refCount);
    engine::Debug::Log(text);
}

// ---------------------------------------------------------------- ThemeManager

void ThemeManager::Fields(engine::FieldVisitor& f) {
    f("themes", themes);
    f("defaultTheme", defaultTheme);
}

void ThemeManager::Awake() {
    s_instance = this;
    SelectTheme(defaultTheme);
}

void ThemeManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void ThemeManager::SelectTheme(std::string_view themeName) {
    auto it = std::find_if(themes.begin(), themes.end(), [&](const Theme& t) { return t.name == themeName; });
    // An unknown name leaves the current theme in place, unlike MaterialManager::SetTheme, which
    // falls back to the first.
    if (it == themes.end()) return;
    m_currentTheme = &*it;
    for (const auto& config : it->materials) {
        engine::Material* material = config.material.Get().get();
        if (!material) continue;
        material->SetMainTexture(config.texture.Get());
        if (config.color.a > 0.f) material->SetColor("_TintColor", config.color);
    }
}

void ThemeManager::CycleTheme() {
    if (themes.empty()) return;
    size_t next = 0;
    for (size_t i = 0; i < themes.size(); ++i)
        if (&themes[i] == m_currentTheme) next = (i + 1) % themes.size();
    SelectTheme(themes[next].name);
}
