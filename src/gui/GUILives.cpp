/*
 * Shows the remaining lives as a row of icons, or as one icon and a number when there are too
 * many. Start creates the icons once, and Update then only switches them on and off when the game
 * manager's count changes.
 */
#include "gui/GUILives.h"

#include "gui/GUIScreenLayout.h"

#include "core/SkiGameManager.h"

#include "engine/World.h"

#include <string>

void GUILives::Fields(engine::FieldVisitor& f) {
    f("lifePrefab", lifePrefab);
    f("lifeCountText", lifeCountText);
    f("maxLifeIconCount", maxLifeIconCount);
    f("separation", separation);
    f("guiCamera", guiCamera);
    f("gameManager", gameManager);
}

void GUILives::Validate(engine::FieldErrors& e) const {
    e.Require(maxLifeIconCount >= 1 && maxLifeIconCount <= 100, "maxLifeIconCount", "must be 1 to 100");
}

void GUILives::Start() {
    const SkiGameManager* gm = gameManager.Get();
    // The avalanche mode has no lives to show.
    if (gm && gm->mode == SkiGameManager::Mode::Avalanche) {
        gameObject().SetActive(false);
        return;
    }
    engine::Vector3 at = transform().position();
    if (const engine::Camera* camera = guiCamera.Get()) at = GUIScreenLayout::Place(*camera, at);
    // Icons run leftwards from the placed position: with a separation of 10 they sit at x, x - 10
    // and x - 20.
    if (const engine::GameObject* prefab = lifePrefab.Get())
        for (int i = 0; i < maxLifeIconCount; ++i)
            m_lifeInstances.emplace_back(engine::Instantiate(
                *prefab, at - engine::Vector3(separation * float(i), 0.f, 0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f)));
    if (auto* text = lifeCountText.Get()) text->gameObject().SetActive(false);
}

void GUILives::Update() {
    const SkiGameManager* gm = gameManager.Get();
    if (!gm) return;
    const int n = gm->lives;
    if (n == m_lastNumberOfLives) return;
    m_lastNumberOfLives = n;
    const bool many = n > maxLifeIconCount;
    // With a maximum of 3, two lives light icons 0 and 1, while five lives light icon 0 alone
    // beside the text "5".
    for (size_t i = 0; i < m_lifeInstances.size(); ++i)
        if (auto* icon = m_lifeInstances[i].Get()) icon->SetActive(many ? i == 0 : int(i) < n);
    if (auto* text = lifeCountText.Get()) {
        text->gameObject().SetActive(many);
        if (many) text->text = std::to_string(n);
    }
}
