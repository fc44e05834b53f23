/*
 * Fills a text mesh once, at Start, with the text for its key, after letting the current locale,
 * if there is one, substitute the font; without a text mesh it only warns.
 */
#include "gui/GUILocalisedTextMesh.h"

#include "core/LocaleManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

void GUILocalisedTextMesh::Start() {
    auto* text = GetComponent<engine::TextMesh>();
    if (!text) {
        engine::Debug::LogWarning("GUILocalisedTextMesh: '" + gameObject().name() + "' has no TextMesh");
        return;
    }
    if (auto* locale = LocaleManager::Current()) locale->ApplyFontSubstitution(*text, GetComponent<engine::MeshRenderer>());
    text->text = LocaleManager::Text(key);
}
