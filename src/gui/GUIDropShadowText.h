#pragma once
// A text with a second copy behind it, offset right and down, as its drop shadow. Other widgets set
// its text and size; set before it starts, they win over what the scene holds.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <string_view>

class GUIDropShadowText : public engine::Behaviour {
public:
    engine::Vector3 offset{0.075f, -0.05f, 0.25f};
    engine::MaterialRef material;  // the shadow's
    bool localeFontSub = true;

    void Fields(engine::FieldVisitor& f) override;

    const std::string& Text() const { return m_text; }
    // Sets both meshes once started; an unchanged text costs nothing.
    void SetText(std::string_view text);
    float TextScale() const { return m_textScale; }
    void SetTextScale(float scale);
    engine::TextMesh* TextMesh() const { return m_textMesh.Get(); }
    engine::TextMesh* ShadowTextMesh() const { return m_shadowTextMesh.Get(); }
    // The text's colour in its own material; the shadow follows its alpha.
    void SetColor(const engine::Color& color);
    // Runs once, when the object first starts; widgets that start earlier may call it themselves.
    void init();
    bool Initialised() const { return m_textMesh.Get() != nullptr; }

protected:
    void Start() override { init(); }

private:
    std::string m_text;
    engine::Ref<engine::TextMesh> m_textMesh;
    engine::Ref<engine::TextMesh> m_shadowTextMesh;
    float m_initialCharacterSize = 0.f;
    float m_textScale = 1.f;
    float m_shadowAlpha = 1.f;
};

// A drop-shadowed text that shows the language's text for its key.
class GUILocalisedDropShadowText : public GUIDropShadowText {
public:
    std::string key;

    void Fields(engine::FieldVisitor& f) override {
        GUIDropShadowText::Fields(f);
        f("key", key);
    }
    // The about texts' keys as this build's distribution channel names them.
    static std::string ChannelKey(const std::string& key, int channel, const std::string& publishChannel);

protected:
    void Start() override;
};
