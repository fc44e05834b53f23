/*
 * Puts a NullDevice of fixed size into the shared Graphics and resets Input once the base fixture
 * is set up, so tests start from the same screen size and input state. Logs listens to the
 * engine's log for as long as it lives and keeps the text of what it hears for counting by
 * substring.
 */
#pragma once
// A fresh world and a null render device of a known size for the rendering, audio, tween and input
// tests, and a collector of log lines.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/EngineTest.h"

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

class Logs {
public:
    Logs() {
        // The receiver captures this, so a Logs must stay at one address until its destructor
        // removes the receiver.
        m_id = engine::Debug::AddReceiver([this](std::string_view text, std::string_view, engine::LogType) { lines.emplace_back(text); });
    }
    ~Logs() { engine::Debug::RemoveReceiver(m_id); }
    int Count(std::string_view part) const {
        int n = 0;
        // A line counts once however often it contains the part.
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;

private:
    int m_id = 0;
};

class RenderTest : public enginetest::EngineTest {
protected:
    static constexpr int kWidth = 800, kHeight = 600;
    void SetUp() override {
        EngineTest::SetUp();
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(kWidth, kHeight));
        engine::Input::Reset();
    }
    void TearDown() override {
        // The base tears down first, while the device is still set.
        EngineTest::TearDown();
        engine::Graphics::Get().SetDevice(nullptr);
    }
    engine::Camera* MakeCamera(const std::string& name, float size, const engine::Vector3& position, int mask = -1) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        cam->cullingMask = mask;
        return cam;
    }
};

}  // namespace rendertest
