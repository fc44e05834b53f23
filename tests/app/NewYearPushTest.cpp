// The New Year push on the first title of its season: a tap on its close button or the back key puts
// it away, and the title's buttons answer again.
#include "AppFixture.h"

#include "core/SkiGameManager.h"
#include "platform/FakePublisherSdk.h"
#include "publisher/ChannelButtons.h"
#include "publisher/ChannelHooks.h"

#include "engine/input/Input.h"

#include <functional>

namespace {

using State = SkiGameManager::State;
using Panel = ChannelHooks::Panel;

// Starts the game with the push switched on in a fake publisher SDK, then closes the push in two
// ways and checks the same results after each. Tap sends a pointer press through the engine's
// input and Back sends the back key; both then run 20 frames so that the game can respond. Each
// way gets its own game start, and Forget ends its round before the next begins.
class NewYearPushTest : public apptest::GameTest {
protected:
    std::shared_ptr<platform::FakePublisherSdk> fake = std::make_shared<platform::FakePublisherSdk>();

    // The base class tears down first, while the fake is still installed; only then is the SDK
    // cleared, so that this fake does not carry over into another test.
    void TearDown() override {
        GameTest::TearDown();
        platform::PublisherSdk::Install(nullptr);
    }
    // A touch where the player sees the object, through the game's own input.
    static void Tap(const engine::GameObject& object) {
        // The GUI camera turns the object's world position into the screen point that the pointer
        // events take.
        const engine::Vector3 screen = Gm().guiCamera->WorldToScreenPoint(object.transform().position());
        engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(screen.x, screen.y));
        // A frame between press and release lets the game see the pointer held down before it goes
        // up.
        Frames(1);
        engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(screen.x, screen.y));
        Frames(20);
    }
    static void Back() {
        PressBack();
        Frames(20);
    }
    // Several objects can carry this component, so the name and being active in the hierarchy pick
    // the one on show; null means none is.
    static const Closepistora2window* CloseButton() {
        for (const auto* button : engine::FindObjectsOfType<Closepistora2window>())
            if (button->gameObject().name() == "newyearCloseButton" && button->gameObject().activeInHierarchy()) return button;
        return nullptr;
    }
};

TEST_F(NewYearPushTest, ATapOnItsCloseButtonOrTheBackKeyPutsItAway) {
    const struct {
        const char* name;
        std::function<void()> close;
    } ways[] = {
        {"a tap on its close button",
         [] {
             const Closepistora2window* button = CloseButton();
             ASSERT_NE(button, nullptr);
             Tap(button->gameObject());
         }},
        {"the back key", [] { Back(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The parameters and the fake go in before StartGame, so they are already in place when
        // the title comes up.
        fake->SetOnlineParams({{"NewYearEvent", "on"}});
        platform::PublisherSdk::Install(fake);
        ReadTheTutorial();  // the push waits for the first tutorial
        std::string error;
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
        Frames(45);
        ChannelHooks* hooks = ChannelHooks::Instance();
        ASSERT_NE(hooks, nullptr);
        ASSERT_TRUE(hooks->Showing(Panel::NewYearPush));
        EXPECT_TRUE(Gm().panduanPingbi()) << "the title's buttons wait while it shows";
        way.close();
        // Closing has to clear more than the panel: the popup-only mode and the block on the
        // title's buttons must lift too, or the title would stay deaf to touches.
        EXPECT_FALSE(hooks->Showing(Panel::NewYearPush));
        EXPECT_FALSE(Gm().PopupOnlyEnabled());
        EXPECT_FALSE(Gm().panduanPingbi());
        EXPECT_EQ(Gm().state(), State::Title);
        EXPECT_FALSE(Gm().ShowQuitGUI()) << "the back key closed the push, not the title";
        Forget();
    }
}

}  // namespace
