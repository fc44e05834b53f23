// The texture cache over a small picture store in a temporary asset folder: the quality chosen by
// screen size and kept in the preferences, reference-counted loads, the quality switch that
// retextures live materials, the slope themes and the named theme sets.
#include "world/MaterialManager.h"
#include "world/TextureLoaders.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Resources.h"
#include "platform/Folders.h"
#include "platform/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::PlayerPrefs;

// Drives the texture cache, the theme sets and the texture-holding components against pictures
// written to a temporary asset folder, so a result is read from a texture's path, name or
// reference count. SetUp replaces state shared by the whole process: preferences, world, texture
// and material caches, asset folders and graphics device. TearDown resets it or puts back the
// values saved when the fixture was built. Most tests make their materials first, then wake a
// manager with Start, call it, and compare the live materials with ReferencedTextures.
class MaterialManagerTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;
    // Both saved values are read while the fixture is constructed, before SetUp points the asset
    // folders elsewhere and before a manager changes the quality.
    std::vector<std::string> savedFolders = engine::Resources::AssetFolders();
    std::string savedQuality = engine::Resources::TextureQuality();

    // The caches are emptied before a picture is written or loaded, so a Load in one test cannot
    // hand back a texture or material that an earlier test left under the same name.
    void SetUp() override {
        platform::Folders::Configure(root / "prefs");
        PlayerPrefs::ResetForTesting();
        engine::World::Reset();
        engine::Texture::ClearCache();
        engine::Material::ClearCache();
        for (const char* name : {"snow", "ice", "rock"}) {
            Picture("SD/" + std::string(name), 4);
            Picture("HD/" + std::string(name), 8);
        }
        // This one has no HD twin, which gives the quality switch a texture it cannot replace.
        Picture("SD/only_sd", 4);
        engine::Resources::SetAssetFolders({root / "assets"});
        // With no stored choice this size gives SD, which the tests that never call Screen
        // themselves rely on, for instance in the "SD/nothing" message.
        Screen(1280, 720);
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Texture::ClearCache();
        engine::Material::ClearCache();
        engine::Resources::SetAssetFolders(savedFolders);
        // The quality is static and SetHDEnabled changes it, so without this line a test that
        // ended in HD would pass that on to later tests.
        engine::Resources::SetTextureQuality(savedQuality);
        engine::Graphics::Get().SetDevice(nullptr);
        PlayerPrefs::ResetForTesting();
    }
    // Writes a square PNG at `path` under the assets folder, creating the SD or HD folder on first
    // use. The path carries no extension, matching the paths given to Texture::Load. Nothing is
    // drawn on the surface, because the tests compare paths, names and loaded state, not pixels.
    void Picture(const std::string& path, int size) {
        std::filesystem::create_directories((std::filesystem::path(root / "assets") / path).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (root / ("assets/" + path + ".png")).c_str());
        SDL_FreeSurface(s);
    }
    // Installs a device that only reports a size. A test whose outcome depends on the screen calls
    // this before Start.
    static void Screen(int w, int h) { engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(w, h)); }
    // Adds the manager to an inactive object, so `setup` can fill its public fields before
    // activation wakes it. `setup` runs inside this call, so a lambda may capture the test's
    // locals by reference. The caller does not own the returned pointer, and it must not be used
    // after the next World::Reset.
    static MaterialManager* Start(const std::function<void(MaterialManager&)>& setup = {}) {
        auto* go = engine::GameObject::Create("MaterialManager");
        go->SetActive(false);
        auto* m = go->AddComponent<MaterialManager>();
        if (setup) setup(*m);
        go->SetActive(true);
        return m;
    }
};

TEST_F(MaterialManagerTest, TheQualityFollowsTheScreenAndTheStoredChoice) {
    struct Case {
        int w, h;
        int stored;  // -1: none
        int expected;
    };
    // HD needs both a large enough screen and no stored refusal. 1080x1920 with nothing stored
    // gives 1, but with a stored 0 it stays 0. 800x1280 gives 0 even over a stored 1, which is
    // overwritten.
    for (Case c : {Case{1080, 1920, -1, 1}, Case{800, 1280, -1, 0}, Case{800, 1280, 1, 0}, Case{1080, 1920, 0, 0}}) {
        // Clears away the previous case's manager and its stored choice; otherwise a case marked
        // -1 would find the value the last one wrote.
        engine::World::Reset();
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt(MaterialManager::HDEnabledKey, c.stored);
        Screen(c.w, c.h);
        // Made before the manager starts and always from SD, so the HD case passes only if
        // starting up also retextures materials that already exist.
        auto material = engine::Material::Create("slope", engine::Texture::Load("SD/snow"));
        MaterialManager* m = Start();
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(MaterialManager::HDEnabledKey, -1), c.expected) << c.w << "x" << c.h << " " << c.stored;
        EXPECT_EQ(material->mainTexture()->path(), c.expected ? "HD/snow" : "SD/snow");
        EXPECT_EQ(m->HDEnabled(), c.expected == 1);
    }
}

TEST_F(MaterialManagerTest, TheHDSwitchChangesTheFolderOfLiveMaterials) {
    Screen(1080, 1920);
    // The screen is large enough for HD, so only this stored 0 makes the manager start in SD and
    // leaves room to switch up.
    PlayerPrefs::SetInt(MaterialManager::HDEnabledKey, 0);
    auto* go = engine::GameObject::Create("Slope");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(engine::Material::Create("slope", engine::Texture::Load("SD/snow")));
    auto onlySd = engine::Material::Create("sd", engine::Texture::Load("SD/only_sd"));
    MaterialManager* m = Start();
    auto cached = m->LoadTexture("snow");
    ASSERT_EQ(cached->path(), "SD/snow");

    m->SetHDEnabled(true);
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture()->path(), "HD/snow");
    EXPECT_EQ(onlySd->mainTexture()->path(), "SD/only_sd");  // nothing in HD/: unchanged
    EXPECT_EQ(m->ReferencedTextures().at("snow").texture->path(), "HD/snow");
    // Entries are keyed by the bare name without its folder, so the switch replaces the texture
    // inside the entry and the holder's single reference carries over.
    EXPECT_EQ(m->ReferencedTextures().at("snow").refCount, 1);
    EXPECT_FALSE(cached->isLoaded());  // the old pixels are gone, the handle stays good
    EXPECT_EQ(PlayerPrefs::GetInt(MaterialManager::HDEnabledKey), 1);
    EXPECT_EQ(engine::Resources::TextureQuality(), "HD");

    // The same value again neither stores nor switches.
    PlayerPrefs::DeleteKey(MaterialManager::HDEnabledKey);
    PlayerPrefs::SetInt(MaterialManager::HDEnabledKey, 1);
    // A marker set by hand: HD/rock exists, so a second run of the switch would turn this into
    // "HD/rock".
    renderer->sharedMaterial()->SetMainTexture(engine::Texture::Load("SD/rock"));
    m->SetHDEnabled(true);
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture()->path(), "SD/rock");
}

TEST_F(MaterialManagerTest, LoadsAreCountedAndTheLastUnloadFreesThePicture) {
    MaterialManager* m = Start();
    auto a = m->LoadTexture("ice");
    auto b = m->LoadTexture("ice");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(m->ReferencedTextures().at("ice").refCount, 2);
    // Both loads returned the same handle, so it is passed twice: the count goes from 2 to 1 with
    // the picture still loaded, then to 0, which removes the entry and frees the pixels.
    m->UnloadTexture(a);
    EXPECT_TRUE(a->isLoaded());
    m->UnloadTexture(a);
    EXPECT_FALSE(m->ReferencedTextures().contains("ice"));
    EXPECT_FALSE(a->isLoaded());

    EXPECT_EQ(m->LoadTexture(""), nullptr);
    EXPECT_TRUE(m->ReferencedTextures().empty());

    // A texture that never came through the cache is unloaded at once.
    auto outside = engine::Texture::Load("SD/rock");
    (void)outside->pixels();
    // The pixels were read just above so that the texture is loaded at this point; otherwise the
    // check below could pass without the unload doing anything.
    m->UnloadTexture(outside);
    EXPECT_FALSE(outside->isLoaded());

    // A missing texture is logged once, cached empty, and counted like any other.
    platform_test::LogCapture log;
    EXPECT_EQ(m->LoadTexture("nothing"), nullptr);
    EXPECT_EQ(m->LoadTexture("nothing"), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Failed to load texture: SD/nothing");
    // The failed load keeps an entry with no texture in it, which is why the second request adds
    // to the count and not to the log.
    EXPECT_EQ(m->ReferencedTextures().at("nothing").refCount, 2);

    // Releasing a material's texture clears it.
    auto material = engine::Material::Create("m");
    m->UpdateTexture(material.get(), "snow");
    ASSERT_NE(material->mainTexture(), nullptr);
    // The overload for materials gives back the one reference UpdateTexture took, so the count
    // falls to 0 and the entry goes.
    m->UnloadTexture(material.get());
    EXPECT_EQ(material->mainTexture(), nullptr);
    EXPECT_FALSE(m->ReferencedTextures().contains("snow"));
}

TEST_F(MaterialManagerTest, ThemesRetextureAndTintLiveObjects) {
    auto slope = engine::Material::Create("slope", engine::Texture::Load("SD/snow"));
    auto edge = engine::Material::Create("edge", engine::Texture::Load("SD/snow"));
    auto far = engine::Material::Create("far");
    auto* go = engine::GameObject::Create("Chunk");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(slope);
    MaterialManager* m = Start([&](MaterialManager& mm) {
        // A theme's position selects the entry at the same position in `textureNames` and
        // `colours`: "glacier" is 1, hence "ice" and the bluish tint.
        mm.themes = {"alpine", "glacier"};
        MaterialManager::TextureConfig t;
        t.material.Set(slope);
        t.otherMaterials.emplace_back(edge);
        t.textureNames = {"snow", "ice"};
        mm.textureConfigs = {t};
        MaterialManager::ColourConfig c;
        c.material.Set(far);
        c.colours = {engine::Color(1.f), engine::Color(0.5f, 0.8f, 1.f, 1.f)};
        mm.colourConfigs = {c};
    });
    m->SetTheme("glacier");
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture()->name(), "ice");
    EXPECT_EQ(edge->mainTexture()->name(), "ice");
    EXPECT_EQ(far->GetColor("_TintColor"), engine::Color(0.5f, 0.8f, 1.f, 1.f));
    m->SetTheme("no such theme");  // the first theme
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture()->name(), "snow");
    EXPECT_EQ(far->GetColor("_TintColor"), engine::Color(1.f));
    // Every application takes references; none is given back.
    EXPECT_EQ(m->ReferencedTextures().at("ice").refCount, 2);
}

TEST_F(MaterialManagerTest, ThemeSetsSelectByNameKeepTintsWithoutAlphaAndCycle) {
    auto material = engine::Material::Create("sky");
    material->SetColor("_TintColor", engine::Color(0.2f));
    auto* go = engine::GameObject::Create("Themes");
    // The sets are filled in while the object is inactive; waking it then applies "day", the
    // first, without a call to SelectTheme.
    go->SetActive(false);
    auto* themes = go->AddComponent<ThemeManager>();
    for (const char* name : {"day", "night"}) {
        ThemeManager::Theme t;
        t.name = name;
        ThemeManager::MaterialConfig c;
        c.material.Set(material);
        c.texture.Set(engine::Texture::Load(std::string("SD/") + (t.name == "day" ? "snow" : "rock")));
        // A colour with zero alpha means no tint: "day" leaves the material's 0.2 grey alone,
        // while "night" with alpha 1 replaces it.
        c.color = t.name == "day" ? engine::Color(1.f, 1.f, 1.f, 0.f) : engine::Color(0.1f, 0.1f, 0.3f, 1.f);
        t.materials = {c};
        themes->themes.push_back(t);
    }
    go->SetActive(true);
    EXPECT_EQ(themes->CurrentTheme()->name, "day");
    EXPECT_EQ(material->mainTexture()->name(), "snow");
    EXPECT_EQ(material->GetColor("_TintColor"), engine::Color(0.2f));
    themes->CycleTheme();
    EXPECT_EQ(material->mainTexture()->name(), "rock");
    EXPECT_EQ(material->GetColor("_TintColor"), engine::Color(0.1f, 0.1f, 0.3f, 1.f));
    // With two sets, the second cycle wraps from "night" back to "day".
    themes->CycleTheme();
    EXPECT_EQ(themes->CurrentTheme()->name, "day");
    themes->SelectTheme("dusk");
    EXPECT_EQ(themes->CurrentTheme()->name, "day");
}

TEST_F(MaterialManagerTest, LoadersHoldTheirTexturesOnlyWhileEnabled) {
    MaterialManager* m = Start();
    auto screen = engine::Material::Create("screen");
    auto* go = engine::GameObject::Create("Screen");
    go->SetActive(false);
    auto* loader = go->AddComponent<TextureResourceLoader>();
    loader->bindings = {{engine::MaterialRef(screen), "rock"}};
    loader->autoLoadTextures = false;
    go->SetActive(true);
    // Automatic loading happens in the frame after enabling, so one frame has to pass before the
    // missing texture proves that the switch is off.
    engine::World::Get().Step(0.02f);
    EXPECT_EQ(screen->mainTexture(), nullptr);  // nothing until asked
    loader->LoadTextures();
    ASSERT_NE(screen->mainTexture(), nullptr);
    EXPECT_EQ(m->ReferencedTextures().at("rock").refCount, 1);

    // Another holder of the same texture keeps it through the loader's disabling.
    auto other = m->LoadTexture("rock");
    // Disabling clears the material and returns the loader's reference only, taking the count from
    // 2 to the 1 that `other` holds.
    go->SetActive(false);
    EXPECT_EQ(screen->mainTexture(), nullptr);
    EXPECT_EQ(m->ReferencedTextures().at("rock").refCount, 1);
    // Enabled again it loads in its next frame; disabled before that frame it gives back nothing.
    loader->autoLoadTextures = true;
    go->SetActive(true);
    engine::World::Get().Step(0.02f);
    EXPECT_EQ(m->ReferencedTextures().at("rock").refCount, 2);
    // The first disabling returns the loaded reference, 2 to 1. The next enable and disable have
    // no frame between them, so nothing was loaded; a second release here would drop the count to
    // 0 and free the picture under `other`.
    go->SetActive(false);
    go->SetActive(true);
    go->SetActive(false);
    EXPECT_EQ(m->ReferencedTextures().at("rock").refCount, 1);
    EXPECT_TRUE(other->isLoaded());
}

TEST_F(MaterialManagerTest, ThePlatformImageHoldsTheStorePictureWhileEnabled) {
    MaterialManager* m = Start();
    // This reference is held through both cases, so "ice" must still count exactly 1 after each
    // badge is disabled.
    auto other = m->LoadTexture("ice");
    struct Case {
        const char* storeImage;  // the picture named for the store the desktop stands in for
        const char* held;        // what the material shows while enabled
    };
    for (Case c : {Case{"rock", "rock"}, Case{"", "ice"}}) {
        auto badge = engine::Material::Create("badge", other);
        auto* go = engine::GameObject::Create("Badge");
        go->SetActive(false);
        auto* image = go->AddComponent<PlatformImage>();
        image->material = engine::MaterialRef(badge);
        image->googlePlayImageName = c.storeImage;
        // The other two names point to a picture neither case expects, so a choice made from the
        // wrong field shows up as "snow".
        image->testImageName = image->iOSImageName = "snow";
        go->SetActive(true);
        ASSERT_NE(badge->mainTexture(), nullptr) << c.storeImage;
        EXPECT_EQ(badge->mainTexture()->name(), c.held);
        go->SetActive(false);
        // Only what it took goes back: with no picture of its own the material keeps the other's.
        EXPECT_EQ(badge->mainTexture() == nullptr, *c.storeImage != 0) << c.storeImage;
        EXPECT_EQ(m->ReferencedTextures().at("ice").refCount, 1);
        // `at` throws for a name without an entry, so a released "rock" is looked up with `count`
        // first and read as 0.
        EXPECT_EQ(m->ReferencedTextures().count("rock") ? m->ReferencedTextures().at("rock").refCount : 0, 0);
    }
}

}  // namespace
