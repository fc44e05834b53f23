#pragma once
// Makes the manager objects that belong to the platform the game runs on when the scene starts. The
// desktop build stands in for the Android one, so it sets up the Android (store) platform's managers.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <vector>

class PlatformManager : public engine::Behaviour {
public:
    struct PlatformDescriptor {
        std::vector<engine::Ref<engine::GameObject>> managers;  // templates
        void Fields(engine::FieldVisitor& f) { f("managers", managers); }
    };
    PlatformDescriptor iOS, googlePlay, amazon, nook;

    void Fields(engine::FieldVisitor& f) override;
    // A copy of each of the descriptor's templates, in order, each at its own placement and without
    // a parent.
    void SetupPlatform(const PlatformDescriptor& descriptor);

protected:
    void Awake() override { SetupPlatform(googlePlay); }
};
