#pragma once
// The title's challenges button: opens the challenges screen over the title and closes it again;
// while the screen shows it lights up and also answers the back key.
#include "gui/GUIButton.h"

#include "engine/GameObject.h"

class SkiGameManager;

class GUIAchievementsButton : public GUIButton {
public:
    engine::Ref<engine::GameObject> activeImage, inactiveImage;
    engine::Ref<SkiGameManager> gameManager;  // whose title windows the screen puts away

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowImages(bool open);
};
