// Components of the window demo scene (samples/scenes/demo_window.json): a runtime-built hill, a skier
// looping with a trail, a click that plays a sound, punches the title and bursts particles, and a
// developer page with frame figures.
#include "WindowDemo.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/gui/DevGui.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

#include <imgui.h>

namespace samples {
using namespace engine;

// A snowy hill: a strip mesh under a wavy top edge, its snow texture repeating along it, and the
// object's LineRenderer (on a child) tracing the edge.
class DemoHill : public Behaviour {
public:
    float width = 26.f;
    int segments = 64;
    float height = 1.2f;
    float depth = 4.f;
    float textureWidth = 3.f;  // world units per repeat of the texture

    void Fields(FieldVisitor& f) override {
        f("width", width);
        f("segments", segments);
        f("height", height);
        f("depth", depth);
        f("textureWidth", textureWidth);
    }
    void Validate(FieldErrors& e) const override {
        e.Require(segments > 0 && segments <= 4096, "segments", "must lie between 1 and 4096");
        e.Require(textureWidth > 0.f, "textureWidth", "must be above 0");
    }

protected:
    void Start() override {
        auto* filter = GetComponent<MeshFilter>();
        if (!filter) return;
        std::vector<Vector3> verts;
        std::vector<Vector2> uvs;
        std::vector<Color> colors;
        std::vector<int> tris;
        std::vector<Vector3> edge;
        for (int i = 0; i <= segments; ++i) {
            float x = -width * 0.5f + width * float(i) / float(segments);
            float y = height * (std::sin(x * 0.45f) * 0.6f + std::sin(x * 1.3f + 1.f) * 0.25f) - 0.006f * x * x;
            verts.push_back({x, y, 0.f});
            verts.push_back({x, y - depth, 0.f});
            uvs.push_back({x / textureWidth, 1.f});
            uvs.push_back({x / textureWidth, 0.f});
            colors.push_back(Color(1.f));
            colors.push_back(Color(0.72f, 0.84f, 0.96f, 1.f));
            edge.push_back(transform().TransformPoint({x, y, -0.1f}));
            if (i < segments) {
                int k = i * 2;
                tris.insert(tris.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
            }
        }
        auto mesh = filter->mesh();
        mesh->SetName("demo hill");
        mesh->SetVertices(std::move(verts));
        mesh->SetUV(std::move(uvs));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(tris));
        mesh->RecalculateBounds();
        if (auto* line = GetComponentInChildren<LineRenderer>()) line->positions = std::move(edge);
    }
};
// Moves its object round a loop about where it started, leaning into the way it goes.
class DemoOrbit : public Behaviour {
public:
    Vector2 radius{5.f, 1.5f};
    float period = 6.f;  // seconds per loop

    void Fields(FieldVisitor& f) override {
        f("radius", radius);
        f("period", period);
    }
    void Validate(FieldErrors& e) const override { e.Require(period > 0.f, "period", "must be above 0"); }

protected:
    void Start() override { m_centre = transform().position(); }
    void Update() override {
        float a = float(Time::time()) * 2.f * math::kPi / period;
        Vector3 p = m_centre + Vector3(std::cos(a) * radius.x, std::sin(2.f * a) * radius.y, 0.f);
        Vector3 v(-std::sin(a) * radius.x, 2.f * std::cos(2.f * a) * radius.y, 0.f);
        transform().SetPosition(p);
        transform().SetEulerZ(std::atan2(v.y, v.x) * math::kRad2Deg * 0.3f);
    }

private:
    Vector3 m_centre{0.f};
};
// A touch or click: a one-shot of the object's AudioSource clip, a punch of `title`, a burst of
// `burst` where the touch is, and the count in `counter`.
class DemoClick : public Behaviour {
public:
    Ref<GameObject> title;
    Ref<ParticleEmitter> burst;
    Ref<TextMesh> counter;

    void Fields(FieldVisitor& f) override {
        f("title", title);
        f("burst", burst);
        f("counter", counter);
    }

protected:
    void OnEnable() override {
        m_page = DevGui::AddPage([this] { Page(); });
    }
    void OnDisable() override { DevGui::RemovePage(m_page); }

    void Update() override {
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began) continue;
            ++m_clicks;
            if (auto* source = GetComponent<AudioSource>(); source && source->clip) source->PlayOneShot(source->clip.Get());
            if (GameObject* t2 = title.Get()) {
                Tween::Stop(*t2);
                t2->transform().SetLocalScale(Vector3(1.f));
                Tween::PunchScale(*t2, Vector3(0.35f, 0.35f, 0.f), 0.8f);
            }
            if (ParticleEmitter* b = burst.Get(); b && Camera::main()) {
                Vector3 p = Camera::main()->ScreenToWorldPoint(Vector3(t.position, 10.f));
                b->transform().SetPosition(Vector3(p.x, p.y, b->transform().position().z));
                b->Emit(40);
            }
            if (TextMesh* c = counter.Get()) c->text = fmt::format("点击 {0} 次 · {0} clicks", m_clicks);
        }
    }

private:
    void Page() {
        const auto& s = Graphics::Get().stats();
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.6f);
        ImGui::Begin("Engine", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("%.0f fps", Time::smoothDeltaTime() > 0.f ? 1.f / Time::smoothDeltaTime() : 0.f);
        ImGui::Text("%d renderers, %d batches, %d triangles", s.renderers, s.batches, s.triangles);
        if (ParticleEmitter* b = burst.Get()) ImGui::Text("%d burst particles", b->particleCount());
        ImGui::Text("%d clicks", m_clicks);
        ImGui::End();
    }

    int m_page = 0;
    int m_clicks = 0;
};

}  // namespace samples

void RegisterWindowDemoComponents() {
    engine::RegisterComponent<samples::DemoHill>("DemoHill");
    engine::RegisterComponent<samples::DemoOrbit>("DemoOrbit");
    engine::RegisterComponent<samples::DemoClick>("DemoClick");
}
