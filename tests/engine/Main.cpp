// The engine's tests start the engine alone: its own component types registered, no game layer.
#include "engine/EngineComponents.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    engine::RegisterEngineComponents();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
