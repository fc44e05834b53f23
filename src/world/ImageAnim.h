#pragma once
// A flip-book of whole textures on the object's renderer, advancing by frame count, not by time:
// the picture changes every ceil(1 / AnimSpeed) frames.
#include "engine/Component.h"
#include "engine/render/Renderer.h"

#include <vector>

class ImageAnim : public engine::Behaviour {
public:
    std::vector<engine::TextureRef> TexImageList;
    float AnimSpeed = 0.3f;
    float StartTime = 0.f;
    bool OnceTimes = false;
    bool PlayImageAnim = false;
    int CurrIndex = 0;
    float ChangeNum = 0.f;
    float StartUpdate = 0.f;

    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override { PlayImageAnim = false; }
    void LateUpdate() override;
};
