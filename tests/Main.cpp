// Every test program starts as the game does: component types registered, layers wired. Fixtures
// that put fakes into a link restore the wiring afterwards (app::WireGame() again, or a saved copy).
#include "app/Wiring.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    app::WireGame();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
