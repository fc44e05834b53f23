/*
 * Builds a shadow mesh as a child of the object's text mesh and keeps the two in step. init() does
 * the building and returns at once when it has already run, so Start and an earlier caller can
 * both use it. Text and scale are kept in members, so they can be set before the meshes exist and
 * are applied by init(). The localised variant then puts the text for its key over whatever was
 * there.
 */
#include "gui/GUIDropShadowText.h"

#include "core/Launcher.h"
#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

void GUIDropShadowText::Fields(engine::FieldVisitor& f) {
    f("offset", offset);
    f("material", material);
    f("localeFontSub", localeFontSub);
}

void GUIDropShadowText::SetText(std::string_view text) {
    // The same text is skipped only once the meshes exist; before that it is just kept for init()
    // to pick up.
    if (text == m_text && Initialised()) return;
    m_text.assign(text);
    if (auto* mesh = m_textMesh.Get()) mesh->text = m_text;
    if (auto* shadow = m_shadowTextMesh.Get()) shadow->text = m_text;
}

void GUIDropShadowText::SetTextScale(float scale) {
    m_textScale = scale;
    if (!Initialised()) return;
    // The scale is taken from the size init() measured, not from the current one, so calls do not
    // build up: 1.5 and then 2 gives twice the initial size, not three times.
    m_textMesh->characterSize = m_textScale * m_initialCharacterSize;
    if (auto* shadow = m_shadowTextMesh.Get()) shadow->characterSize = m_textScale * m_initialCharacterSize;
}

void GUIDropShadowText::SetColor(const engine::Color& color) {
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material()->SetColor("_Color", color);
    if (auto* shadow = m_shadowTextMesh.Get())
        if (auto* renderer = shadow->GetComponent<engine::MeshRenderer>()) {
            auto m = renderer->material();
            engine::Color c = m->GetColor("_Color");
            // The shadow keeps its own colour and only fades along. Its alpha comes from the value
            // init() read, so repeated fades do not add up: a shadow of 0.5 under a text at 0.5
            // gets 0.25.
            c.a = m_shadowAlpha * color.a;
            m->SetColor("_Color", c);
        }
}

void GUIDropShadowText::init() {
    if (Initialised()) return;
    engine::TextMesh* mesh = GetComponent<engine::TextMesh>();
    // Initialised() stays false here, so a later call tries again.
    if (!mesh) return;
    m_textMesh = mesh;
    auto* renderer = GetComponent<engine::MeshRenderer>();
    // Has to come before the shadow is built: the shadow copies the mesh's font and sizes and
    // takes `material`, so it gets what the substitution left in them.
    if (localeFontSub)
        if (Locale* locale = LocaleManager::Current())
            if (const Locale::FontSub* sub = locale->ApplyFontSubstitution(*mesh, renderer))
                if (material.Get()) material = locale->GetSubstitutedMaterial(*sub->dest.Get(), material.Get());
    // A text given before the start wins over the scene's.
    if (m_text.empty())
        m_text = mesh->text;
    else
        mesh->text = m_text;

    // As a child the shadow moves, turns and scales with the text, and `offset` is measured in the
    // text's own space.
    engine::GameObject* shadow = engine::GameObject::Create("Shadow", &transform());
    shadow->SetLayer(gameObject().layer());
    shadow->transform().SetLocalPosition(offset);
    shadow->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    shadow->transform().SetLocalScale(engine::Vector3(1.f));
    auto* shadowMesh = shadow->AddComponent<engine::TextMesh>();
    shadowMesh->text = mesh->text;
    shadowMesh->characterSize = mesh->characterSize;
    shadowMesh->lineSpacing = mesh->lineSpacing;
    shadowMesh->anchor = mesh->anchor;
    shadowMesh->alignment = mesh->alignment;
    shadowMesh->tabSize = mesh->tabSize;
    shadowMesh->font = mesh->font;
    shadowMesh->fontSize = mesh->fontSize;
    // A text mesh that wakes at once brings its own renderer: a second one would draw the shadow
    // again in white, under the one in the shadow's material.
    auto* shadowRenderer = shadow->GetComponent<engine::MeshRenderer>();
    if (!shadowRenderer) shadowRenderer = shadow->AddComponent<engine::MeshRenderer>();
    // Without a shadow material the shadow shares the text's own.
    shadowRenderer->SetSharedMaterial(material.Get() ? material.Get() : (renderer ? renderer->sharedMaterial() : nullptr));
    if (shadowRenderer->sharedMaterial()) m_shadowAlpha = shadowRenderer->sharedMaterial()->GetColor("_Color").a;
    m_shadowTextMesh = shadowMesh;

    m_initialCharacterSize = mesh->characterSize;
    // Applies a scale set before the start, when SetTextScale could only store it; it needs both
    // meshes and the initial size set above.
    SetTextScale(m_textScale);
}

std::string GUILocalisedDropShadowText::ChannelKey(const std::string& key, int channel, const std::string& publishChannel) {
    static const std::string kAbout = "GUI_ABOUT_TEXT";
    if (key.size() != kAbout.size() + 1 || key.compare(0, kAbout.size(), kAbout) != 0) return key;
    const char letter = key.back();
    if (letter < 'A' || letter > 'I') return key;
    const bool bToE = letter >= 'B' && letter <= 'E';
    switch (channel) {
        case 1: return key + "_155IDO";
        case 2: return key + "_UCIDO";
        case 3: case 6: case 9: case 11: return key + "_BAIDUIDO";
        case 5: return key + "_CU";
        case 7: case 10: case 12: case 22: return key + (bToE ? "_KARVEX" : "_BAIDUIDO");
        case 8: case 16: case 17: case 18: case 19: case 20: case 23: case 24: case 25: case 26: case 27: case 28: case 29:
            if (publishChannel == "CT") return key;
            return key + (bToE ? "_KARVEX" : "_BAIDUIDO");
        default: return key;
    }
}

void GUILocalisedDropShadowText::Start() {
    init();
    key = ChannelKey(key, Launcher::CHANNELID, SkiGameManager::m_publishChannelname);
    SetText(LocaleManager::Text(key));
}
