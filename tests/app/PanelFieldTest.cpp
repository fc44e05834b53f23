// A panel reads as a panel: the menus' panels are drawn over the running world, and a field that lets
// it through shows the coins and the slope's lines behind as dark shapes in the panel. Every panel
// of the interface drawn with the panel art draws its field opaque.
#include "AppFixture.h"

#include "gui/GUIDropShadowText.h"

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PanelFieldTest : public apptest::GameTest {};

// Every renderer under the object, shown or not.
void Renderers(engine::GameObject& object, std::vector<engine::Renderer*>& out) {
    std::vector<engine::Renderer*> own;
    object.GetComponents(own);
    out.insert(out.end(), own.begin(), own.end());
    for (size_t i = 0; i < object.transform().childCount(); ++i) Renderers(object.transform().GetChild(i).gameObject(), out);
}

// The panels under the object drawn with the panel art: each is a unit quad scaled to its size.
std::vector<engine::Renderer*> PanelFields(engine::GameObject& object) {
    std::vector<engine::Renderer*> renderers, fields;
    Renderers(object, renderers);
    for (engine::Renderer* r : renderers) {
        const auto& material = r->sharedMaterial();
        const auto& texture = material ? material->mainTexture() : nullptr;
        if (texture && texture->name().rfind("gui_panel", 0) == 0) fields.push_back(r);
    }
    return fields;
}

// Each template of the interface, by name, once the game has started.
template <typename Visit>
void ForEachInterfaceTemplate(Visit visit) {
    const std::filesystem::path folder = std::filesystem::path(engine::World::Get().DataPath()) / "templates" / "gui";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        const std::string name = "gui/" + file.path().stem().string();
        engine::GameObject* object = engine::World::Get().LoadTemplate(name);
        ASSERT_NE(object, nullptr) << name;
        visit(name, *object);
    }
}

TEST_F(PanelFieldTest, EveryPanelDrawnWithThePanelArtHasAnOpaqueField) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    int panels = 0;
    ForEachInterfaceTemplate([&](const std::string& name, engine::GameObject& object) {
        for (const engine::Renderer* r : PanelFields(object)) {
            ++panels;
            const auto& material = r->sharedMaterial();
            const auto& texture = material->mainTexture();
            EXPECT_GE(material->GetColor("_Color").a, 1.f) << name << ": " << r->gameObject().name() << " is drawn with "
                                                           << material->name() << ", which lets the world through";
            // The middle of the field, in the picture itself.
            const auto& pixels = texture->pixels();
            const size_t middle = (size_t(texture->height() / 2) * size_t(texture->width()) + size_t(texture->width() / 2)) * 4;
            ASSERT_LT(middle + 3, pixels.size()) << texture->name();
            EXPECT_EQ(pixels[middle + 3], 255) << texture->name() << "'s field lets the world through";
        }
    });
    EXPECT_GT(panels, 0) << "no panel is drawn with the panel art";
}

// A text's shadow lies behind the text by its offset's depth; a panel field between the two hides
// the shadow, which is then drawn every frame for nothing.
TEST_F(PanelFieldTest, EveryTextShadowShowsBeforeThePanelFieldBehindItsText) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    int shadows = 0;
    ForEachInterfaceTemplate([&](const std::string& name, engine::GameObject& object) {
        const std::vector<engine::Renderer*> fields = PanelFields(object);
        for (const GUIDropShadowText* text : object.GetComponentsInChildren<GUIDropShadowText>(true)) {
            ++shadows;
            const engine::Transform& at = text->transform();
            const engine::Vector3 textPlace = at.position();
            const float shadowDepth = at.TransformPoint(text->offset).z;
            for (const engine::Renderer* r : fields) {
                const engine::Vector3 field = r->transform().position();
                const engine::Vector3 half = r->transform().lossyScale() * 0.5f;
                const bool under = std::abs(textPlace.x - field.x) <= std::abs(half.x) && std::abs(textPlace.y - field.y) <= std::abs(half.y);
                if (under && field.z > textPlace.z) {
                    EXPECT_LT(shadowDepth, field.z) << name << ": the shadow of " << text->gameObject().name() << " lies behind "
                                                    << r->gameObject().name() << ", which hides it";
                }
            }
        }
    });
    EXPECT_GT(shadows, 0) << "no text of the interface has a shadow";
}

}  // namespace
