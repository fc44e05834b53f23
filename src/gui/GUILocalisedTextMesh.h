#pragma once
// A text mesh whose text is the current language's text for a key, set once when it first starts.
#include "engine/Component.h"

#include <string>

class GUILocalisedTextMesh : public engine::Behaviour {
public:
    std::string key;

    void Fields(engine::FieldVisitor& f) override { f("key", key); }

protected:
    void Start() override;
};
