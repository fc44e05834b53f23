#include "world/TextureLoaders.h"

#include "world/MaterialManager.h"



void TextureResourceLoader::Fields(engine::FieldVisitor& f) {
    f("bindings", bindings);
    f("autoLoadTextures", autoLoadTextures);
}

void TextureResourceLoader::LoadTextures() {
    MaterialManager* manager = MaterialManager::Instance();
    if (m_updated || !manager) return;
    m_taken.assign(bindings.size(), nullptr);
    for (size_t i = 0; i < bindings.size(); ++i) {
        auto texture = manager->LoadTexture(bindings[i].textureName);
        m_taken[i] = texture;
        if (engine::Material* m = bindings[i].material.Get().get()) m->SetMainTexture(texture);
    }
    m_updated = true;
}

void TextureResourceLoader::OnDisable() {
    // Only references this loader took go back: a loader disabled before its first frame gives
    // back nothing, and never another holder's texture.
    MaterialManager* manager = MaterialManager::Instance();
    for (size_t i = 0; i < m_taken.size() && i < bindings.size(); ++i) {
        engine::Material* m = bindings[i].material.Get().get();
        if (!m_taken[i] || !m || !m->mainTexture()) continue;
        if (manager) manager->UnloadTexture(m_taken[i]);
        m->SetMainTexture(nullptr);
    }
    m_taken.clear();
}

void PlatformImage::Fields(engine::FieldVisitor& f) {
    f("material", material);
    f("testImageName", testImageName);
    f("iOSImageName", iOSImageName);
    f("googlePlayImageName", googlePlayImageName);
    f("amazonImageName", amazonImageName);
    f("nookImageName", nookImageName);
}

// The desktop build stands in for the Android one, so it shows the store picture Android shows.
std::string PlatformImage::GetImageName() const { return googlePlayImageName; }

void PlatformImage::OnEnable() {
    MaterialManager* manager = MaterialManager::Instance();
    const std::string name = GetImageName();
    if (!manager || name.empty() || !material) return;
    m_taken = manager->LoadTexture(name);
    material->SetMainTexture(m_taken);
}

void PlatformImage::OnDisable() {
    // Nothing taken on enabling, nothing given back.
    if (!m_taken) return;
    if (MaterialManager* manager = MaterialManager::Instance()) manager->UnloadTexture(m_taken);
    if (material && material->mainTexture() == m_taken) material->SetMainTexture(nullptr);
    m_taken.reset();
}
