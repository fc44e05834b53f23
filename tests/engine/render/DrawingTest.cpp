// Pictures drawn by the software renderer, checked at a few pixels: meshes, textures, materials,
// draw order, cameras and text.
#include "engine/render/RenderFixture.h"

#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Resources.h"
#include "engine/render/Texture.h"
#include "platform/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

using engine::Color;
using engine::Vector3;

namespace {

using RGB = std::array<int, 3>;

// A 200 x 100 picture; the camera shows 10 units up (10 pixels per unit), centred on the origin.
class DrawingTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto device = engine::SdlRenderDevice::CreateSoftware(200, 100);
        ASSERT_TRUE(device);
        engine::Graphics::Get().SetDevice(std::move(device));
        camera = MakeCamera("Camera", 5, {0, 0, -10});
        camera->backgroundColor = Color(0, 0, 0, 1);
    }

    // A quad of the given size centred at `at`, drawn with `material`.
    engine::GameObject* Quad(const Vector3& at, float size, std::shared_ptr<engine::Material> material, int layer = 0) {
        auto* go = engine::GameObject::Create("Quad");
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        go->transform().SetLocalScale({size, size, 1});
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Builtin("Quad"));
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }
    static std::shared_ptr<engine::Material> Flat(const Color& c) {
        auto m = engine::Material::Create("flat");
        m->SetColor(c);
        return m;
    }
    // Rows top first.
    static std::shared_ptr<engine::Texture> Picture(int w, int h, std::vector<std::array<uint8_t, 4>> px) {
        std::vector<uint8_t> bytes;
        for (auto& p : px) bytes.insert(bytes.end(), p.begin(), p.end());
        return engine::Texture::Create("picture", w, h, bytes);
    }

    void Draw() {
        auto& g = engine::Graphics::Get();
        g.RenderFrame();
        g.device().Present();
        ASSERT_TRUE(g.device().ReadPixels(pixels, width, height));
    }
    RGB At(int x, int y) const {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    engine::Camera* camera = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

void ExpectColor(const RGB& actual, const RGB& expected, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[size_t(i)], expected[size_t(i)], 3) << what << " channel " << i;
}

TEST_F(DrawingTest, AFlatQuadCoversItsSquareAndNothingElse) {
    Quad({-5, 0, 0}, 2, Flat({1, 0, 0, 1}));
    Draw();
    EXPECT_EQ(width, 200);
    ExpectColor(At(50, 50), {255, 0, 0}, "inside");
    ExpectColor(At(42, 42), {255, 0, 0}, "near its corner");
    ExpectColor(At(37, 50), {0, 0, 0}, "left of it");
    ExpectColor(At(50, 63), {0, 0, 0}, "below it");
    EXPECT_EQ(engine::Graphics::Get().stats().renderers, 1);
}

TEST_F(DrawingTest, TexturesKeepTheirTopRowAtTheTopAndRepeatPastTheirEdge) {
    // Top half green, bottom half blue.
    auto upright = engine::Material::Create("upright", Picture(1, 4, {{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}}));
    Quad({5, 0, 0}, 4, upright);
    // Left half red, right half green, shifted half a texture: green first, then red again.
    auto shifted = engine::Material::Create("shifted", Picture(4, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}}));
    shifted->SetMainTextureOffset({0.5f, 0.f});
    Quad({-5, 0, 0}, 4, shifted);
    Draw();
    ExpectColor(At(150, 42), {0, 255, 0}, "upper part");
    ExpectColor(At(150, 58), {0, 0, 255}, "lower part");
    ExpectColor(At(40, 50), {0, 255, 0}, "left quarter of the shifted quad");
    ExpectColor(At(60, 50), {255, 0, 0}, "right quarter, wrapped round");
}

TEST_F(DrawingTest, QuadsFarLargerThanTheScreenAreCutToItAndKeepTheirTexture) {
    // A backdrop a million units wide: the software renderer would work over its whole bounding box.
    Quad({0, 0, 5}, 1e6f, Flat({0, 0, 1, 1}));
    // Five screens wide, left half red and right half green: cut, its texture still turns in the middle.
    std::vector<std::array<uint8_t, 4>> halves(256, {255, 0, 0, 255});
    for (size_t i = 128; i < 256; ++i) halves[i] = {0, 255, 0, 255};
    Quad({0, -52, 0}, 100.f, engine::Material::Create("halves", Picture(256, 1, halves)));  // its top edge 3 units below the middle
    Draw();
    ExpectColor(At(5, 5), {0, 0, 255}, "backdrop, top left");
    ExpectColor(At(195, 5), {0, 0, 255}, "backdrop, top right");
    ExpectColor(At(10, 95), {255, 0, 0}, "left of the middle");
    ExpectColor(At(90, 95), {255, 0, 0}, "just left of the middle");
    ExpectColor(At(110, 95), {0, 255, 0}, "just right of the middle");
    ExpectColor(At(190, 95), {0, 255, 0}, "at the right edge");
}

// The software renderer's rasteriser multiplies texel coordinates by a triangle's area in 32 bits: a
// screen-filling picture drawn from the far end of a large texture (as from an atlas page) must still
// show its own pixels.
TEST_F(DrawingTest, APictureFromFarIntoALargeTextureFillsTheScreenWithItsOwnPixels) {
    engine::Graphics::Get().SetDevice(engine::SdlRenderDevice::CreateSoftware(640, 360));
    // 2048 x 8, red but for its last 64 columns: green above, blue below.
    constexpr int kWidth = 2048, kHeight = 8, kFirst = kWidth - 64;
    std::vector<std::array<uint8_t, 4>> px(size_t(kWidth) * kHeight, {255, 0, 0, 255});
    for (int y = 0; y < kHeight; ++y)
        for (int x = kFirst; x < kWidth; ++x)
            px[size_t(y * kWidth + x)] = y < kHeight / 2 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
    auto material = engine::Material::Create("far", Picture(kWidth, kHeight, px));
    material->SetMainTextureScale({64.f / kWidth, 1.f});
    material->SetMainTextureOffset({float(kFirst) / kWidth, 0.f});
    Quad({0, 0, 0}, 20, material);  // it covers the screen
    Draw();
    ASSERT_EQ(width, 640);
    // Every column: green from the top, then blue to the bottom, and nothing else.
    for (int x = 4; x < 640; x += 32) {
        int switches = 0;
        for (int y = 0; y < 360; ++y) {
            const RGB c = At(x, y);
            const bool green = c == RGB{0, 255, 0}, blue = c == RGB{0, 0, 255};
            ASSERT_TRUE(green || blue) << "at " << x << ", " << y << ": " << c[0] << " " << c[1] << " " << c[2];
            if (y == 0) {
                EXPECT_TRUE(green) << "top of column " << x;
            }
            if (y == 359) {
                EXPECT_TRUE(blue) << "bottom of column " << x;
            }
            if (y > 0 && At(x, y - 1) != c) ++switches;
        }
        EXPECT_EQ(switches, 1) << "column " << x;
    }
}

TEST_F(DrawingTest, NearerThingsDrawOverFartherOnesWhateverTheirOrder) {
    Quad({0, 0, 0}, 4, Flat({0, 1, 0, 1}));
    Quad({0, 0, 3}, 6, Flat({1, 0, 0, 1}));
    Draw();
    ExpectColor(At(100, 50), {0, 255, 0}, "the nearer quad");
    ExpectColor(At(100 + 25, 50), {255, 0, 0}, "the farther quad around it");
}

TEST_F(DrawingTest, BlendingAndAlphaCutoff) {
    Quad({-5, 0, 1}, 4, Flat({0, 0.5f, 0, 1}));
    auto add = Flat({0.5f, 0.25f, 0, 1});
    add->SetBlend(engine::BlendMode::Additive);
    Quad({-5, 0, 0}, 4, add);
    auto half = Flat({1, 1, 1, 0.5f});
    Quad({0, 0, 0}, 4, half);
    // Alpha 0.2 on the left, 0.9 on the right; cut at 0.5.
    auto cut = engine::Material::Create("cut", Picture(4, 1, {{255, 255, 255, 51}, {255, 255, 255, 51}, {255, 255, 255, 230}, {255, 255, 255, 230}}));
    cut->SetFloat("_Cutoff", 0.5f);
    Quad({5, 0, 0}, 4, cut);
    Draw();
    ExpectColor(At(50, 50), {128, 191, 0}, "additive over green");
    ExpectColor(At(100, 50), {128, 128, 128}, "half white over black");
    ExpectColor(At(140, 50), {0, 0, 0}, "cut away");
    ExpectColor(At(160, 50), {230, 230, 230}, "kept");
}

TEST_F(DrawingTest, TintColourMultipliesTheMainColour) {
    auto m = Flat({1, 1, 1, 1});
    m->SetColor("_TintColor", {0, 1, 1, 1});
    Quad({0, 0, 0}, 4, m);
    Draw();
    ExpectColor(At(100, 50), {0, 255, 255}, "tinted");
}

TEST_F(DrawingTest, AMissingTextureDrawsAPlaceholderAndSaysSoOnce) {
    rendertest::Logs logs;
    auto m = engine::Material::Create("missing", engine::Texture::Get("no_such_picture"));
    Quad({0, 0, 0}, 8, m);
    engine::Texture::Get("no_such_picture");
    Draw();
    Draw();
    EXPECT_EQ(logs.Count("no_such_picture"), 1);
    int magenta = 0;
    for (int x = 62; x < 138; x += 3)
        for (int y = 12; y < 88; y += 3) {
            RGB c = At(x, y);
            magenta += c[0] > 200 && c[1] < 60 && c[2] > 200;
        }
    EXPECT_GT(magenta, 50);
}

TEST_F(DrawingTest, CamerasDrawTheirLayersInDepthOrderIntoTheirRect) {
    camera->cullingMask = 1;
    Quad({0, 0, 0}, 100, Flat({1, 0, 0, 1}));
    auto* gui = MakeCamera("GUI", 5, {0, 0, -10}, 1 << 5);
    gui->depth = 1;
    gui->clearFlags = engine::CameraClearFlags::Depth;
    gui->rect = {0.5f, 0.f, 0.5f, 1.f};
    Quad({0, 0, 0}, 2, Flat({0, 0, 1, 1}), 5);
    Draw();
    ExpectColor(At(20, 50), {255, 0, 0}, "main camera's layer");
    ExpectColor(At(150, 50), {0, 0, 255}, "GUI layer, centred in the right half");
    ExpectColor(At(100 - 10, 50), {255, 0, 0}, "the GUI quad is not drawn by the main camera");
}

TEST_F(DrawingTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    auto* a = Quad({-5, 0, 0}, 2, Flat({1, 0, 0, 1}));
    auto* b = Quad({5, 0, 0}, 2, Flat({1, 0, 0, 1}));
    a->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    b->SetActive(false);
    Draw();
    ExpectColor(At(50, 50), {0, 0, 0}, "disabled renderer");
    ExpectColor(At(150, 50), {0, 0, 0}, "inactive object");
}

TEST_F(DrawingTest, TextInBothScriptsDrawsInsideItsBounds) {
    auto font = engine::Font::Default();
    ASSERT_TRUE(font) << "fonts-wqy-microhei is needed";
    EXPECT_TRUE(font->HasCharacter(U'雪'));
    EXPECT_TRUE(font->HasCharacter(U'S'));
    auto* go = engine::GameObject::Create("Text");
    go->transform().SetPosition({-9, 4, 0});
    auto* text = go->AddComponent<engine::TextMesh>();
    text->text = "雪Ski";
    text->characterSize = 0.3f;
    text->color = Color(1, 1, 0, 1);
    Draw();
    engine::Bounds b = go->GetComponent<engine::MeshRenderer>()->bounds();
    EXPECT_NEAR(b.max().y, 4.f, 1e-4f);  // upper left anchor: the text hangs below its position
    EXPECT_NEAR(b.min().x, -9.f, 1e-4f);
    // The glyphs in text colour inside the box, nothing outside it.
    Vector3 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
    int inside = 0, outside = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            RGB c = At(x, y);
            bool lit = c[0] > 128 && c[1] > 128 && c[2] < 60;
            bool in = x >= int(lo.x) - 1 && x <= int(hi.x) + 1 && (100 - y) >= int(lo.y) - 1 && (100 - y) <= int(hi.y) + 1;
            (in ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
    // The Chinese character sits left of the Latin ones: its half of the box is lit too.
    int left = 0;
    for (int x = int(lo.x); x < int(lo.x) + int((hi.x - lo.x) * 0.3f); ++x)
        for (int y = 100 - int(hi.y); y < 100 - int(lo.y); ++y) left += At(x, y)[0] > 128;
    EXPECT_GT(left, 10);
}

// What is off the camera is skipped before its vertices are transformed; what a stale box would
// wrongly skip is drawn, and so is all of a mesh the camera sees only a part of.
TEST_F(DrawingTest, OnlyWhatIsWhollyOffTheCameraIsSkipped) {
    struct Case {
        const char* what;
        Vector3 at;
        bool moveVerticesOnScreenWithoutBounds;
        int drawn;
    };
    const Case cases[] = {
        {"on screen", {0, 0, 0}, false, 1},
        {"partly on screen", {10, 0, 0}, false, 1},
        {"off to the right", {30, 0, 0}, false, 0},
        {"behind the near plane", {0, 0, -20}, false, 0},
        {"moved on screen, its box not recalculated", {30, 0, 0}, true, 1},
    };
    for (const bool perspective : {false, true}) {
        for (const Case& c : cases) {
            engine::World::Reset();
            camera = MakeCamera("Camera", 5, {0, 0, -10});
            camera->backgroundColor = Color(0, 0, 0, 1);
            // Either way 10 pixels a unit at the quads' depth.
            camera->orthographic = !perspective;
            camera->fieldOfView = 2.f * glm::degrees(std::atan(0.5f));
            auto* go = Quad(c.at, 4, Flat({1, 0, 0, 1}));
            auto* filter = go->GetComponent<engine::MeshFilter>();
            if (c.moveVerticesOnScreenWithoutBounds) {
                // In local units: a quarter of the way from the quad's place back to the centre.
                for (auto& v : filter->mesh()->EditVertices()) v.x -= 7.5f;
                filter->mesh()->MarkChanged();
            }
            Draw();
            EXPECT_EQ(engine::Graphics::Get().stats().renderers, c.drawn) << c.what;
            if (c.drawn && c.at.z == 0.f) {
                const int x = c.moveVerticesOnScreenWithoutBounds ? 100 : int(100 + c.at.x * 10 - 15);
                ExpectColor(At(x, 50), {255, 0, 0}, c.what);
            }
        }
    }
}

// A long mesh in sections is drawn by the sections the camera sees: the same picture as drawn
// whole, from fewer triangles. A mesh changed since its boxes were made is drawn whole.
TEST_F(DrawingTest, AMeshInSectionsIsDrawnByTheSectionsOnTheCamera) {
    struct Case {
        const char* what;
        int trianglesPerSection;
        bool changedSinceItsBoxes;
    };
    const Case cases[] = {{"whole", 0, false}, {"in sections", 2, false}, {"in sections, boxes stale", 2, true}};
    for (const bool perspective : {false, true}) {
        std::vector<uint8_t> whole;
        int wholeTriangles = 0;
        for (const Case& c : cases) {
            engine::World::Reset();
            camera = MakeCamera("Camera", 5, {0, 0, -10});
            camera->backgroundColor = Color(0, 0, 0, 1);
            camera->orthographic = !perspective;
            camera->fieldOfView = 2.f * glm::degrees(std::atan(0.5f));
            // Ten quads side by side from x -25 to 25, red and green by turns; the camera sees -10 to 10.
            auto* go = engine::GameObject::Create("Strip");
            go->AddComponent<engine::MeshFilter>();
            go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Flat({1, 1, 1, 1}));
            auto mesh = go->GetComponent<engine::MeshFilter>()->mesh();
            std::vector<Vector3> vertices;
            std::vector<Color> colours;
            std::vector<int> triangles;
            for (int q = 0; q < 10; ++q) {
                const float x = -25.f + 5.f * float(q);
                const int v = int(vertices.size());
                vertices.insert(vertices.end(), {{x, -3, 0}, {x + 5, -3, 0}, {x, 3, 0}, {x + 5, 3, 0}});
                colours.insert(colours.end(), 4, q % 2 ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
                triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
            }
            mesh->SetVertices(vertices);
            mesh->SetColors(colours);
            mesh->SetUV(std::vector<engine::Vector2>(vertices.size(), engine::Vector2(0.5f)));
            mesh->SetTriangles(triangles);
            mesh->SetCullingSections(c.trianglesPerSection);
            mesh->RecalculateBounds();
            if (c.changedSinceItsBoxes) mesh->MarkChanged();
            Draw();
            const int drawn = engine::Graphics::Get().stats().triangles;
            if (c.trianglesPerSection == 0) {
                whole = pixels;
                wholeTriangles = drawn;
                EXPECT_EQ(drawn, 20) << c.what;
                continue;
            }
            EXPECT_TRUE(pixels == whole) << c.what << (perspective ? ", perspective" : ", orthographic");
            if (c.changedSinceItsBoxes)
                EXPECT_EQ(drawn, wholeTriangles) << c.what;
            else  // the four quads in view, and at most the two touching its edges
                EXPECT_TRUE(drawn >= 8 && drawn <= 12) << c.what << ": " << drawn;
        }
    }
}

// Vertices go to the screen several at a time and the rest one by one: a mesh of five triangles
// (fifteen vertices), each of its own colour per vertex, lands each triangle in its place with its
// colour, seen orthographically and in perspective alike.
TEST_F(DrawingTest, EachVertexOfAManyVertexMeshKeepsItsPlaceAndColour) {
    struct Corner {
        float x, y;
        Color c;
    };
    const Corner centres[] = {{-7, 2, {1, 0, 0, 1}}, {-3.5f, -2, {0, 1, 0, 1}}, {0, 1, {0, 0, 1, 1}},
                              {3.5f, -1.5f, {1, 1, 0, 1}}, {7, 2.5f, {1, 0, 1, 1}}};
    for (const bool perspective : {false, true}) {
        engine::World::Reset();
        camera = MakeCamera("Camera", 5, {0, 0, -10});
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->orthographic = !perspective;
        camera->fieldOfView = 2.f * glm::degrees(std::atan(0.5f));  // 5 units up at the mesh's distance, as the orthographic
        auto* go = engine::GameObject::Create("Triangles");
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Flat({1, 1, 1, 1}));
        auto mesh = go->GetComponent<engine::MeshFilter>()->mesh();
        std::vector<Vector3> vertices;
        std::vector<Color> colours;
        std::vector<int> triangles;
        for (const Corner& c : centres) {
            for (const auto& [dx, dy] : {std::pair{-0.6f, -0.5f}, {0.f, 0.7f}, {0.6f, -0.5f}}) {
                triangles.push_back(int(vertices.size()));
                vertices.push_back({c.x + dx, c.y + dy, 0.f});
                colours.push_back(c.c);
            }
        }
        mesh->SetVertices(vertices);
        mesh->SetColors(colours);
        mesh->SetUV(std::vector<engine::Vector2>(vertices.size(), engine::Vector2(0.5f)));  // the white texture's middle
        mesh->SetTriangles(triangles);
        mesh->RecalculateBounds();
        Draw();
        const char* what = perspective ? "perspective" : "orthographic";
        for (const Corner& c : centres) {
            const RGB expected{int(c.c.r * 255), int(c.c.g * 255), int(c.c.b * 255)};
            ExpectColor(At(int(100 + c.x * 10), int(50 - (c.y - 0.1f) * 10)), expected, what);
        }
        // Nothing between them.
        ExpectColor(At(100, 80), {0, 0, 0}, what);
    }
}

// Ground drawn opaque in filled columns that reach below the view hides what was drawn before it:
// the sky and a translucent cloud behind it are filled only above it, for the same picture, while
// what is drawn after it, and ground that stops short of the view's bottom, hide nothing.
TEST_F(DrawingTest, OpaqueGroundInFilledColumnsSparesFillingWhatItHides) {
    struct Case {
        const char* what;
        float groundBottom;  // below the view (-5) or not
        bool perspective;
        bool hides;
    };
    const Case cases[] = {{"orthographic", -20.f, false, true},
                          {"perspective", -20.f, true, true},
                          {"ground ending inside the view", -4.f, false, false}};
    auto& g = engine::Graphics::Get();
    g.SetMeasureFill(true);
    for (const Case& c : cases) {
        std::vector<uint8_t> plain;
        double plainFill = 0;
        for (const bool filled : {false, true}) {
            engine::World::Reset();
            camera = MakeCamera("Camera", 5, {0, 0, -10});
            camera->backgroundColor = Color(0, 0, 0, 1);
            camera->orthographic = !c.perspective;
            camera->fieldOfView = 2.f * glm::degrees(std::atan(0.5f));
            auto opaque = [](const char* name, std::array<uint8_t, 4> px) {
                return engine::Material::Create(name, Picture(2, 2, {px, px, px, px}));
            };
            Quad({0, 0, 20}, 40, opaque("sky", {40, 80, 200, 255}));
            Quad({-4, -1, 10}, 4, Flat({1, 1, 1, 0.5f}));  // a cloud, half of it behind the ground
            Quad({5, 3.5f, 10}, 1, Flat({1, 1, 1, 0.5f}));  // one wholly above it
            Quad({0, -4, 10}, 1, Flat({1, 1, 1, 0.5f}));    // one wholly behind it
            Quad({4, -2, -1}, 2, Flat({1, 0, 0, 1}));       // nearer than the ground, over it
            // Ground from x -14 to 14, its top rising and falling across the view, in columns of a
            // top, a middle a little farther and a bottom.
            auto* go = engine::GameObject::Create("Ground");
            go->AddComponent<engine::MeshFilter>();
            go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(opaque("snow", {230, 230, 240, 255}));
            auto mesh = go->GetComponent<engine::MeshFilter>()->mesh();
            std::vector<Vector3> vertices;
            std::vector<int> triangles;
            for (int i = 0; i <= 28; ++i) {
                const float x = -14.f + float(i), top = -1.f + 1.5f * std::sin(float(i) * 0.7f);
                vertices.insert(vertices.end(), {{x, top, 0}, {x, top - 1.f, 0.5f}, {x, c.groundBottom, 1.f}});
                if (i < 28)
                    for (int k : {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5}) triangles.push_back(3 * i + k);
            }
            mesh->SetVertices(vertices);
            mesh->SetUV(std::vector<engine::Vector2>(vertices.size(), engine::Vector2(0.5f)));
            mesh->SetTriangles(triangles);
            if (filled) mesh->SetFilledColumns({3, 0, 2});
            mesh->RecalculateBounds();
            Draw();
            if (!filled) {
                plain = pixels;
                plainFill = g.stats().filledPixels;
                continue;
            }
            EXPECT_TRUE(pixels == plain) << c.what;
            if (c.hides)
                EXPECT_LT(g.stats().filledPixels, plainFill * 0.8) << c.what;
            else
                EXPECT_DOUBLE_EQ(g.stats().filledPixels, plainFill) << c.what;
        }
    }
    g.SetMeasureFill(false);
}

// A mesh whose coordinates run across two texture widths shows the texture twice; its triangles
// that stay in one cell and those that cross cells are drawn alike.
TEST_F(DrawingTest, ATextureRepeatsAcrossAMeshThatSpansSeveralCells) {
    auto striped = engine::Material::Create("striped", Picture(4, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}}));
    auto* go = Quad({0, 0, 0}, 16, striped);
    auto* filter = go->GetComponent<engine::MeshFilter>();
    // Four columns of vertices at u 0, 0.75, 1.25 and 2: the middle triangles cross u = 1.
    filter->mesh()->SetVertices({{-0.5f, -0.5f, 0}, {-0.125f, -0.5f, 0}, {0.125f, -0.5f, 0}, {0.5f, -0.5f, 0},
                                 {-0.5f, 0.5f, 0}, {-0.125f, 0.5f, 0}, {0.125f, 0.5f, 0}, {0.5f, 0.5f, 0}});
    filter->mesh()->SetUV({{0, 0}, {0.75f, 0}, {1.25f, 0}, {2, 0}, {0, 1}, {0.75f, 1}, {1.25f, 1}, {2, 1}});
    filter->mesh()->SetTriangles({0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7});
    filter->mesh()->RecalculateBounds();
    Draw();
    // 160 pixels wide from x 20: each texture width is 80 pixels, red then green.
    ExpectColor(At(30, 50), {255, 0, 0}, "first red");
    ExpectColor(At(90, 50), {0, 255, 0}, "first green, left of the cut");
    ExpectColor(At(110, 50), {255, 0, 0}, "second red, right of the cut");
    ExpectColor(At(170, 50), {0, 255, 0}, "second green");
}

// Pictures packed into an atlas are found by name, read back as themselves, drawn from their page
// (one batch for two of them) and become textures of their own when changed in code.
TEST_F(DrawingTest, PicturesInAnAtlasAreFoundByNameAndDrawnFromTheirPage) {
    platform_test::TempFolder assets;
    std::filesystem::create_directories(assets / "HD");
    // A 8 x 4 page: "left" is the red 4 x 4 square, "right" the blue one beside it.
    std::vector<uint8_t> page(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &page[size_t(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
        }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(page.data(), 8, 4, 32, 8 * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    ASSERT_EQ(IMG_SavePNG(s, (assets / "HD/atlas-0.png").c_str()), 0);
    SDL_FreeSurface(s);
    std::ofstream(assets / "HD/atlas.json") << R"({"pages": ["atlas-0"], "regions": {"left": [0, 0, 0, 4, 4], "right": [0, 4, 0, 4, 4]}})";
    const auto folders = engine::Resources::AssetFolders();
    engine::Resources::SetAssetFolders({assets.path()});
    engine::Texture::ClearCache();

    auto left = engine::Texture::Get("left"), right = engine::Texture::Get("right");
    EXPECT_TRUE(engine::Texture::Exists("right"));
    ASSERT_TRUE(left->inAtlas());
    EXPECT_EQ(left->width(), 4);
    EXPECT_EQ(right->pixels()[2], 255);  // blue, read from its rectangle
    Quad({-5, 0, 0}, 4, engine::Material::Create("l", left));
    Quad({5, 0, 0}, 4, engine::Material::Create("r", right));
    Draw();
    ExpectColor(At(50, 50), {255, 0, 0}, "left picture");
    ExpectColor(At(150, 50), {0, 0, 255}, "right picture");
    EXPECT_EQ(engine::Graphics::Get().stats().batches, 1);

    right->EditPixels()[0] = 255;  // now magenta at its top left, its own texture
    right->Apply();
    EXPECT_FALSE(right->inAtlas());
    Draw();
    EXPECT_EQ(engine::Graphics::Get().stats().batches, 2);

    engine::Resources::SetAssetFolders(folders);
    engine::Texture::ClearCache();
}

// A mesh drawn alike frame after frame is taken from what the earlier frames made of it: the same
// picture to the byte, until anything it is drawn from changes, which the next frame shows.
TEST_F(DrawingTest, WhatStaysAlikeIsDrawnFromTheFramesBeforeUntilItChanges) {
    struct Case {
        const char* what;
        std::function<void(engine::GameObject&, engine::Material&, engine::Mesh&)> change;
        int x, y;  // a pixel that shows the change
        RGB expected;
    };
    const Case cases[] = {
        {"the material's colour", [](auto&, auto& m, auto&) { m.SetColor({0, 0, 1, 1}); }, 100, 50, {0, 0, 255}},
        {"the object moved", [](auto& go, auto&, auto&) { go.transform().SetPosition({6, 0, 0}); }, 160, 50, {255, 255, 255}},
        {"the camera moved", [this](auto&, auto&, auto&) { camera->transform().SetPosition({-6, 0, -10}); }, 160, 50,
         {255, 255, 255}},
        {"the mesh's colours edited in place",
         [](auto&, auto&, auto& mesh) {
             std::fill(mesh.EditColors().begin(), mesh.EditColors().end(), Color(0, 1, 0, 1));
             mesh.MarkChanged();
         },
         100, 50, {0, 255, 0}},
        {"the texture's offset", [](auto&, auto& m, auto&) { m.SetMainTextureOffset({0.5f, 0.f}); }, 100, 50, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World::Reset();
        camera = MakeCamera("Camera", 5, {0, 0, -10});
        camera->backgroundColor = Color(0, 0, 0, 1);
        // Left half white, right half red, through vertices of white.
        auto material = engine::Material::Create("halves", Picture(2, 1, {{255, 255, 255, 255}, {255, 0, 0, 255}}));
        material->SetMainTextureScale({0.5f, 1.f});  // the white half only
        engine::GameObject* go = Quad({0, 0, 0}, 4, material);
        auto mesh = go->GetComponent<engine::MeshFilter>()->mesh();
        mesh->SetColors(std::vector<Color>(mesh->vertices().size(), Color(1, 1, 1, 1)));
        mesh->RecalculateBounds();
        Draw();
        const std::vector<uint8_t> first = pixels;
        Draw();
        Draw();
        EXPECT_EQ(engine::Graphics::Get().stats().reusedDraws, 1);
        EXPECT_EQ(pixels, first);
        c.change(*go, *material, *mesh);
        Draw();
        ExpectColor(At(c.x, c.y), c.expected, c.what);
        EXPECT_EQ(engine::Graphics::Get().stats().reusedDraws, 0);
    }
}

// A mesh drawn again is drawn from the colours, texture coordinates and cut along the texture's
// cells the frames before made of it, while only the camera moves: the same picture to the byte as
// one made afresh; anything they come from changed shows the next frame.
TEST_F(DrawingTest, AMeshCutAlongItsTextureKeepsItsCutWhileOnlyTheCameraMoves) {
    struct Scene {
        engine::GameObject* go;
        std::shared_ptr<engine::Material> material;
        std::shared_ptr<engine::Mesh> mesh;
    };
    // Red then white along u, over u 0 to 2: triangles within the first cell, within the second
    // and across the cut at u = 1 (over u 0 to `uvSpan`).
    auto build = [this](float cameraX, float uvSpan = 2.f) {
        engine::World::Reset();
        camera = MakeCamera("Camera", 5, {cameraX, 0, -10});
        camera->backgroundColor = Color(0, 0, 0, 1);
        auto material = engine::Material::Create("striped", Picture(4, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}));
        engine::GameObject* go = Quad({0, 0, 0}, 16, material);
        auto mesh = go->GetComponent<engine::MeshFilter>()->mesh();
        mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.125f, -0.5f, 0}, {0.125f, -0.5f, 0}, {0.5f, -0.5f, 0},
                           {-0.5f, 0.5f, 0}, {-0.125f, 0.5f, 0}, {0.125f, 0.5f, 0}, {0.5f, 0.5f, 0}});
        mesh->SetUV({{0, 0}, {0.75f, 0}, {1.25f, 0}, {2, 0}, {0, 1}, {0.75f, 1}, {1.25f, 1}, {2, 1}});
        for (auto& uv : mesh->EditUV()) uv.x *= uvSpan / 2.f;
        mesh->SetColors(std::vector<Color>(8, Color(1, 1, 1, 1)));
        mesh->SetTriangles({0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7});
        mesh->RecalculateBounds();
        return Scene{go, material, mesh};
    };
    auto& stats = engine::Graphics::Get().stats();

    for (const float span : {2.f, 1.f}) {
        SCOPED_TRACE(span);
        const int cuts = span > 1.f ? 1 : 0;
        build(0.f, span);
        Draw();
        EXPECT_EQ(stats.reusedCuts, 0);
        Draw();
        EXPECT_EQ(stats.reusedCuts, cuts);
        for (const float x : {1.5f, -2.25f, 0.7f}) {
            SCOPED_TRACE(x);
            camera->transform().SetPosition({x, 0.f, -10.f});
            Draw();
            EXPECT_EQ(stats.reusedCuts, cuts);
            const std::vector<uint8_t> kept = pixels;
            build(x, span);
            Draw();
            EXPECT_EQ(stats.reusedCuts, 0);
            EXPECT_EQ(kept, pixels) << "what was kept draws as what is made afresh";
        }
    }

    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        int x, y;  // a pixel that shows the change
        RGB expected;
    };
    const Case cases[] = {
        {"the coordinates edited in place",
         [](Scene& s) {
             for (auto& uv : s.mesh->EditUV()) uv.x += 0.5f;
             s.mesh->MarkChanged();
         },
         30, 50, {255, 255, 255}},
        {"the colours edited in place",
         [](Scene& s) {
             std::fill(s.mesh->EditColors().begin(), s.mesh->EditColors().end(), Color(0, 1, 0, 1));
             s.mesh->MarkChanged();
         },
         170, 50, {0, 255, 0}},
        {"the material's colour", [](Scene& s) { s.material->SetColor({0, 0, 1, 1}); }, 170, 50, {0, 0, 255}},
        {"the texture's offset", [](Scene& s) { s.material->SetMainTextureOffset({0.5f, 0.f}); }, 110, 50, {255, 255, 255}},
        {"the texture's scale", [](Scene& s) { s.material->SetMainTextureScale({2.f, 1.f}); }, 52, 50, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = build(0.f);
        Draw();
        Draw();
        ASSERT_EQ(stats.reusedCuts, 1);
        ExpectColor(At(30, 50), {255, 0, 0}, "red before the cut");
        ExpectColor(At(170, 50), {255, 255, 255}, "white after it");
        c.change(scene);
        Draw();
        ExpectColor(At(c.x, c.y), c.expected, c.what);
        EXPECT_EQ(stats.reusedCuts, 0);
    }
}

}  // namespace
