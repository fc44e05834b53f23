/*
 * Counts frames with an accumulator and puts the next texture on the renderer when it reaches 1.
 * Enabling rewinds to the first picture; a non-empty list is needed to start.
 */
#include "world/ImageAnim.h"

#include "engine/GameObject.h"

void ImageAnim::Fields(engine::FieldVisitor& f) {
    f("TexImageList", TexImageList);
    f("AnimSpeed", AnimSpeed);
    f("StartTime", StartTime);
    f("OnceTimes", OnceTimes);
}

void ImageAnim::OnEnable() {
    if (TexImageList.empty()) return;
    CurrIndex = 0;
    ChangeNum = 0.f;
    StartUpdate = 0.f;
    PlayImageAnim = true;
}

void ImageAnim::LateUpdate() {
    if (!PlayImageAnim) return;
    float n = ChangeNum + AnimSpeed;
    // Holds only on the first frame after enabling. At speed 0.3, five frames bring the first
    // change, then four each.
    if (n >= StartUpdate + AnimSpeed) n = 0.f;
    ChangeNum = n;
    StartUpdate += AnimSpeed;
    if (n < 1.f) return;
    ++CurrIndex;
    ChangeNum = 0.f;
    if (CurrIndex >= int(TexImageList.size())) {
        if (OnceTimes) {
            // Stays on the last picture; stopping here keeps the index inside the list.
            CurrIndex = int(TexImageList.size()) - 1;
            PlayImageAnim = false;
            return;
        }
        CurrIndex = 0;
    }
    if (auto* r = GetComponent<engine::Renderer>()) r->material()->SetMainTexture(TexImageList[size_t(CurrIndex)].Get());
}
