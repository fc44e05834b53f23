#pragma once
// The price on the start button's locked look: what the equipped slope costs, kept current while the
// look shows (the slope sign may switch to another locked slope under it).
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/render/TextMesh.h"

class GUISlopePrice : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> text;

    void Fields(engine::FieldVisitor& f) override { f("text", text); }

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    int m_shown = -1;
    void Refresh();
};
