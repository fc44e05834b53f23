// What shows together on screen does not cross: in the real scene, at a wide and a narrow window, the
// game is taken into each moment where panels meet (the title with its settings, the hand-over to a
// run, a challenge banner in play, the pause with its challenge list, the revive offer with a banner
// and its video, the catch, the results with an advert, the title with its menu rolled out and what
// it has put away off screen, the title's other games) and the screen rectangles of every panel that
// shows, the skier and the slope's sign are compared: no two cross, every panel is whole on screen,
// and an advert covers the whole screen. With SKI_LAYOUT_PICTURES naming a folder, each checked
// moment is also written there as a picture.
#include "AppFixture.h"

#include "core/ManagerLinks.h"
#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "core/TransitionPanel.h"
#include "gui/GUIAchievementList.h"
#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIRolloutButton.h"
#include "gui/GUIScreenLayout.h"
#include "gui/GUITitleSign.h"
#include "gui/GUITutorials.h"
#include "items/GUIShop.h"
#include "items/GUIShopTab.h"
#include "platform/DateTime.h"
#include "publisher/AdvertPanel.h"
#include "publisher/revive.h"
#include "scoring/AchievementManager.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;
using engine::Vector3;

constexpr int kGuiLayer = 5;
constexpr int kSettleFrames = 100;  // at 45 frames a second: a run spawns, then its panels slide in

struct Rect {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // pixels, y down
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Add(const Rect& r) {
        x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
    }
    // Crossing by more than a pixel each way: touching edges are not an overlap.
    bool Crosses(const Rect& r) const {
        return std::min(x1, r.x1) - std::max(x0, r.x0) > 1.f && std::min(y1, r.y1) - std::max(y0, r.y0) > 1.f;
    }
};

std::string Describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.x0, r.y0, r.x1, r.y1);
    return text;
}

// What one object draws, on screen: its renderers and its children's, through the camera of its layer,
// leaving out the subtrees of other panels inside it.
class Shapes {
public:
    explicit Shapes(const engine::Camera* gui) : m_gui(gui) {}

    Rect Of(const engine::GameObject& object, const std::vector<const engine::GameObject*>& nested) const {
        Rect out;
        Collect(object, nested, out, true);
        return out;
    }

private:
    const engine::Camera* m_gui;

    void Collect(const engine::GameObject& object, const std::vector<const engine::GameObject*>& nested, Rect& out,
                 bool top) const {
        if (!object.activeInHierarchy()) return;
        if (!top && std::find(nested.begin(), nested.end(), &object) != nested.end()) return;
        std::vector<engine::Renderer*> renderers;
        object.GetComponents(renderers);
        for (const engine::Renderer* r : renderers)
            if (r->enabled()) out.Add(OnScreen(*r));
        const engine::Transform& t = object.transform();
        for (size_t i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i).gameObject(), nested, out, false);
    }

    Rect OnScreen(const engine::Renderer& r) const {
        const engine::Camera* camera = r.gameObject().layer() == kGuiLayer ? m_gui : engine::Camera::main();
        Rect out;
        if (!camera) return out;
        const engine::Bounds b = r.bounds();
        if (b.extents.x <= 0.f || b.extents.y <= 0.f) return out;  // an empty text
        // Trails and sprays: only what has a shape of its own counts.
        if (!dynamic_cast<const engine::MeshRenderer*>(&r)) return out;
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) {
                const Vector3 p = camera->WorldToScreenPoint(b.center + Vector3(sx * b.extents.x, sy * b.extents.y, 0.f));
                const float y = float(engine::Graphics::Get().ScreenHeight()) - p.y;
                out.Add(Rect{p.x, y, p.x, y});
            }
        return out;
    }
};


class LayoutTest : public apptest::GameTest {
protected:
    static void Frame() {
        engine::World::Get().Step(1.f / 45.f);
        engine::Input::BeginFrame();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    static bool Until(State s, int frames = 45 * 20) {
        for (int i = 0; i < frames && Gm().state() != s; ++i) Frame();
        return Gm().state() == s;
    }
    static void ToTitle() {
        if (Gm().state() != State::Title) Gm().Restart(SkiGameManager::RestartMode::QuickTitle);
        ASSERT_TRUE(Until(State::Title));
        Frames(90);  // the title's buttons come in
    }
    static void ToPlaying() {
        ToTitle();
        Gm().StartSkiing();
        // Every few runs a buff offer stops the start; the back key closes it, as a player would.
        for (int second = 0; second < 20 && !Until(State::Playing, 45); ++second) {
            engine::Input::KeyDown(engine::KeyCode::Escape);
            Frame();
            engine::Input::KeyUp(engine::KeyCode::Escape);
        }
        ASSERT_EQ(Gm().state(), State::Playing) << SkiGameManager::StateName(Gm().state());
        Frames(45);
    }
    static void ShowBanner() {
        GUIAchievementComplete* banner = GUIAchievementComplete::Instance();
        const AchievementManager* manager = AchievementManager::Instance();
        ASSERT_TRUE(banner && manager && !manager->ActiveAchievements().empty());
        banner->Show(*manager->ActiveAchievements().front().Get());
    }

    struct Shown {
        std::map<std::string, Rect> panels;  // on the GUI camera
        std::map<std::string, const engine::GameObject*> objects;  // the panels' objects, for their pieces
        std::map<std::string, Rect> world;   // the skier and the slope's sign, on the main camera
        std::optional<Rect> advert;
    };

    static Rect Clipped(const Rect& r, float w, float h) {
        return Rect{std::max(r.x0, 0.f), std::max(r.y0, 0.f), std::min(r.x1, w), std::min(r.y1, h)};
    }

    // Every panel showing now, with its rectangle on screen.
    static Shown Showing() {
        std::vector<const engine::GameObject*> panels;
        auto add = [&](const engine::Component* c) {
            if (c && c->gameObject().activeInHierarchy()) panels.push_back(&c->gameObject());
        };
        for (const TransitionPanel* p : engine::FindObjectsOfType<TransitionPanel>())
            if (p->IsShowing()) add(p);
        for (const auto* p : engine::FindObjectsOfType<GUIAchievementList>())
            if (p->IsShowing()) add(p);
        for (const auto* p : engine::FindObjectsOfType<GUIAchievementComplete>())
            if (p->IsShowing()) add(p);
        for (const auto* p : engine::FindObjectsOfType<GUIAvalancheWarning>())
            if (p->Visible()) add(p);
        for (const auto* p : engine::FindObjectsOfType<GUIRolloutButton>())
            if (p->state() != GUIRolloutButton::State::Hidden) add(p);
        std::vector<const engine::GameObject*> adverts;
        for (const auto* p : engine::FindObjectsOfType<AdvertPanel>())
            if (p->gameObject().activeInHierarchy()) adverts.push_back(&p->gameObject());
        const Shapes shapes(Gm().guiCamera.Get());
        const float w = float(engine::Graphics::Get().ScreenWidth()), h = float(engine::Graphics::Get().ScreenHeight());
        Shown out;
        for (const engine::GameObject* p : panels) {
            const Rect r = shapes.Of(*p, panels);
            if (!r.Empty()) out.panels[p->name()] = r, out.objects[p->name()] = p;
        }
        for (const engine::GameObject* p : adverts) out.advert = shapes.Of(*p, {});
        // What stands in the world counts where it is on screen.
        auto world = [&](const engine::GameObject& object, const std::string& name) {
            const Rect r = Clipped(shapes.Of(object, {}), w, h);
            if (!r.Empty()) out.world[name] = r;
        };
        if (const PlayerForm* skier = PlayerForm::Current()) world(skier->gameObject(), "the skier");
        for (const auto* sign : engine::FindObjectsOfType<GUITitleSign>())
            if (sign->gameObject().activeInHierarchy()) world(sign->gameObject(), "sign:" + sign->gameObject().name());
        return out;
    }

    // Every piece of a panel by that object name, at any depth, each one apart.
    static void Pieces(const engine::GameObject& object, const std::string& name, std::vector<Rect>& out) {
        if (!object.activeInHierarchy()) return;
        const engine::Transform& t = object.transform();
        for (size_t i = 0; i < t.childCount(); ++i) {
            const engine::GameObject& child = t.GetChild(i).gameObject();
            if (child.name() == name && child.activeInHierarchy()) {
                const Rect r = Shapes(Gm().guiCamera.Get()).Of(child, {});
                if (!r.Empty()) out.push_back(r);
            } else {
                Pieces(child, name, out);
            }
        }
    }

    // A name of the table: a panel's object name, "the skier", "sign" for any sign on the slope, or
    // "Panel/Piece" for the pieces of a showing panel by that name.
    static std::vector<Rect> Find(const Shown& shown, const std::string& name) {
        std::vector<Rect> out;
        if (const size_t slash = name.find('/'); slash != std::string::npos) {
            if (auto it = shown.objects.find(name.substr(0, slash)); it != shown.objects.end())
                Pieces(*it->second, name.substr(slash + 1), out);
            return out;
        }
        for (const auto* set : {&shown.panels, &shown.world})
            for (const auto& [key, r] : *set)
                if (key == name || (name == "sign" && key.rfind("sign:", 0) == 0)) out.push_back(r);
        return out;
    }
    static void Picture(const std::string& name) {
        if (const char* folder = std::getenv("SKI_LAYOUT_PICTURES"); folder && *folder)
            app::WriteScreenshot(std::string(folder) + "/" + name + ".png");
    }
};

struct Apart {
    const char* a;
    const char* b;
};

struct Moment {
    const char* name;
    std::function<void()> enter;
    int checkedFrames;            // checked at each of these frames after entering (1: once)
    std::vector<Apart> apart;     // never cross while both show
    std::vector<const char*> whole;  // whole on screen while it shows
    bool advertCovers = false;    // an advert shows, over the whole screen
    std::function<void()> leave = {};
    std::vector<std::pair<const char*, float>> tall = {};  // drawn at least this many pixels high
    std::vector<Apart> inside = {};  // the first stands within the second while both show
};

TEST_F(LayoutTest, WhatShowsTogetherDoesNotCrossAtAWideAndANarrowScreen) {
    std::vector<Moment> moments = {
        {"the title's settings", [] { ToTitle(); Gm().SetShowSettingsGUI(true); Frames(45); }, 1,
         {{"SettingsPanel", "TitlePanel"}, {"SettingsPanel", "StartPanel"}, {"SettingsPanel", "RedeemButtonPanel"},
          {"SettingsPanel", "Day7ButtonPanel"}, {"SettingsPanel", "OnlineRewardPanel"}, {"SettingsPanel", "ChristmasButtonPanel"},
          {"SettingsPanel", "ShopButtonPanel"}, {"SettingsPanel", "LookAdButtonPanel"}, {"SettingsPanel", "CreditsButtonPanel"},
          {"SettingsPanel", "HelpPanel"}, {"SettingsPanel", "Menu"}, {"SettingsPanel", "CoinPanel"}},
         {"SettingsPanel"}, false,
         [] { Gm().SetShowSettingsGUI(false); Frames(45); }},
        {"the title's menu in the Christmas event",
         [] {
             ToTitle();
             EXPECT_NE(engine::GameObject::Find("/GUI/ChristmasButtonPanel/ChristmasButton"), nullptr);
         },
         1,
         {{"ChristmasButtonPanel", "Menu"}, {"ChristmasButtonPanel", "CoinButtonPanel"}, {"ChristmasButtonPanel", "CreditsButtonPanel"},
          {"ChristmasButtonPanel", "sign"}, {"ChristmasButtonPanel", "TitlePanel"}, {"ChristmasButtonPanel", "StartPanel"},
          {"RedeemButtonPanel", "StartPanel"}, {"RedeemButtonPanel", "Day7ButtonPanel"},
          {"LookAdButtonPanel", "CreditsButtonPanel"}, {"LookAdButtonPanel", "StartPanel"}, {"LookAdButtonPanel", "sign"},
          {"CreditsButtonPanel", "StartPanel"}, {"RedeemButtonPanel", "ShopButtonPanel"}},
         {"ChristmasButtonPanel"}},
        {"the hand-over to a run", [] { ToTitle(); Gm().StartSkiing(); }, 45 * 5,
         {{"AvalancheWarning", "sign"}, {"AvalancheWarning", "AchievementList"}},
         {"AvalancheWarning", "DistancePanel", "ScorePanel", "CoinPanel"}, false, {},
         // the run's distance, readable on a narrow screen too (a widened camera drew it 18 px high)
         {{"DistancePanel", 24.f}}},
        {"a challenge banner in play", [] { ToPlaying(); ShowBanner(); Frames(25); }, 45,
         {{"AchievementComplete", "the skier"}, {"AchievementComplete", "CoinPanel"}, {"AchievementComplete", "ScorePanel"},
          {"AchievementComplete", "DistancePanel"}},
         {"AchievementComplete"}},
        // On a narrow screen the list stands on a panel of its own, clear of the skier: over the slope
        // its rows ran across the signs there.
        {"the pause with its challenge list",
         [] {
             ToPlaying();
             Gm().SetPaused(true);
             Frames(45);
             const GUIAchievementList* list = GUIAchievementList::Instance();
             ASSERT_NE(list, nullptr);
             const engine::GameObject* back = list->narrowBack.Get();
             const bool narrow = GUIScreenLayout::Narrow(*Gm().guiCamera.Get());
             EXPECT_EQ(back && back->activeInHierarchy(), narrow) << "the list's own panel shows only on a narrow screen";
             if (narrow) {
                 const Shown shown = Showing();
                 for (const Rect& a : Find(shown, "AchievementList"))
                     for (const Rect& b : Find(shown, "the skier"))
                         EXPECT_FALSE(a.Crosses(b)) << "the list " << Describe(a) << " covers the skier " << Describe(b);
             }
         },
         1,
         {{"AchievementList", "PausedPanel"}, {"AchievementList", "CoinPanel"}, {"PausedPanel", "ShopButtonPanel"}},
         {"PausedPanel"}, false, {}, {}, {{"AchievementList/AchievementEntry", "AchievementList/NarrowBack"}}},
        // Still paused, the menu button asks before the run is left.
        {"the pause's prompt back to the title",
         [] {
             ASSERT_EQ(Gm().state(), State::Paused);
             Gm().SetShowBackMenu(true);
             Frames(45);
         },
         1, {{"BackMenuPanel", "AchievementList"}, {"BackMenuPanel", "CoinPanel"}, {"BackMenuPanel", "CommentatorPanel"}},
         {"BackMenuPanel"}, false,
         [] {
             Gm().SetShowBackMenu(false);
             Frames(45);
             // Cancelled, the pause shows its list again.
             const GUIAchievementList* list = GUIAchievementList::Instance();
             EXPECT_TRUE(list && list->IsShowing()) << "the pause's list does not come back";
             Gm().SetPaused(false);
             Frames(10);
         }},
        {"the revive offer with a challenge banner",
         [] {
             ToPlaying();
             Gm().SetState(State::Revive);
             ManagerLinks::Get().publisher.showRevive();
             ShowBanner();
             Frames(45);
         },
         1, {{"AchievementComplete", "RevivePopup"}, {"AchievementList", "RevivePopup"}}, {"RevivePopup", "AchievementComplete"}},
        {"the revive offer's video",
         [] {
             engine::GameObject* original = engine::World::Get().LoadTemplate("gui/AdvertPanel");
             ASSERT_NE(original, nullptr);
             engine::Instantiate(*original)->GetComponent<AdvertPanel>()->Play([](bool) {});
             Frames(20);
         },
         1, {}, {}, true, [] { Frames(45 * 5); }},
        {"the catch", [] { ToPlaying(); Gm().toFinish(); Frames(45); }, 45, {}, {"CaughtPanel"}},
        {"the results", [] { Gm().SetState(State::ShowingLeaderboard); Frames(45 * 2); }, 1,
         {{"LeaderboardPanel", "ResultsShopPanel"}, {"LeaderboardPanel", "ResultsPanel"}, {"LeaderboardPanel", "CaughtPanel"},
          {"ResultsShopPanel", "ResultsPanel"}},
         {"LeaderboardPanel", "ResultsShopPanel", "ResultsPanel"}},
        {"the title with its menu rolled out",
         [] {
             ToTitle();
             ASSERT_NE(Gm().Rollout(), nullptr);
             Gm().Rollout()->Expand();
             Frames(45);
             // The badge of a promoted game not looked at rides on the rolled-out menu.
             const engine::GameObject* badge = engine::GameObject::Find("/GUI/Menu/Badge");
             EXPECT_TRUE(badge && badge->activeInHierarchy()) << "the menu's badge does not show";
             // What is put away stays off screen, at every size.
             const Shapes shapes(Gm().guiCamera.Get());
             const float w = float(engine::Graphics::Get().ScreenWidth()), h = float(engine::Graphics::Get().ScreenHeight());
             for (const TransitionPanel* p : engine::FindObjectsOfType<TransitionPanel>()) {
                 if (p->IsShowing() || !p->gameObject().activeInHierarchy()) continue;
                 const Rect r = shapes.Of(p->gameObject(), {});
                 EXPECT_FALSE(r.Crosses(Rect{0.f, 0.f, w, h})) << p->gameObject().name() << " " << Describe(r) << " is hidden on screen";
             }
         },
         1,
         {{"Menu", "TitlePanel"}, {"Menu", "CoinPanel"}, {"Menu", "HelpPanel"}, {"Menu", "OnlineRewardPanel"},
          {"Menu", "ChristmasButtonPanel"}, {"Menu", "sign"}, {"HelpPanel", "TitlePanel"}, {"HelpPanel", "OnlineRewardPanel"},
          {"TitlePanel", "OnlineRewardPanel"}, {"TitlePanel", "Day7ButtonPanel"}, {"TitlePanel", "ChristmasButtonPanel"},
          {"TitlePanel", "CoinPanel"}, {"ShopButtonPanel", "StartPanel"}, {"ShopButtonPanel", "RedeemButtonPanel"},
          {"StartPanel", "LookAdButtonPanel"}, {"Menu/Badge", "Menu/Text"}},
         {"Menu", "HelpPanel", "TitlePanel", "StartPanel", "ShopButtonPanel", "OnlineRewardPanel", "Day7ButtonPanel"}, false,
         [] {
             for (GUIRolloutButton* menu : engine::FindObjectsOfType<GUIRolloutButton>()) menu->Minimise();
             Frames(45);
         }},
        {"the title's other games", [] { ToTitle(); Gm().SetShowOtherGamesGUI(true); Frames(45); }, 1,
         {{"OtherGamesPanel", "TitlePanel"}, {"OtherGamesPanel", "StartPanel"}, {"OtherGamesPanel", "Menu"}}, {"OtherGamesPanel"},
         false, [] { Gm().SetShowOtherGamesGUI(false); Frames(45); }},
    };
    // The title's screens: the challenges screen's rows stand on its panel, scaled with it on a narrow
    // screen, and the tutorials keep clear of the title's menu.
    moments.insert(moments.end(), {
        {"the challenges screen",
         [] {
             ToTitle();
             ManagerLinks::Get().scoring.showChallengeScreen(true);
             Frames(45 * 2);
         },
         1, {}, {"AchievementsScreen", "AchievementList"}, false,
         [] { ManagerLinks::Get().scoring.showChallengeScreen(false); Frames(45); }, {},
         {{"AchievementList", "AchievementsScreen"}}},
        // Shown again after a run's end, the rows are no longer new: each open one offers its skip at
        // its right.
        {"the challenges screen's skips",
         [] {
             ToTitle();
             Gm().CanShowAchievement = true;
             ManagerLinks::Get().scoring.showChallengeScreen(true);
             Frames(45 * 2);
             const GUIAchievementList* list = GUIAchievementList::Instance();
             ASSERT_NE(list, nullptr);
             EXPECT_TRUE(std::any_of(list->Entries().begin(), list->Entries().end(), [](const auto& entry) {
                 return entry.Get() && entry->DoneButton.Get() && entry->DoneButton->gameObject().activeInHierarchy();
             })) << "no skip button shows";
         },
         1, {{"AchievementList/SkipButton", "AchievementsScreen/StartingSkierTile"}}, {"AchievementsScreen", "AchievementList"},
         false, [] { ManagerLinks::Get().scoring.showChallengeScreen(false); Frames(45); }, {},
         {{"AchievementList", "AchievementsScreen"}}},
        // The shop's strip of items runs off both sides by design (more so on a narrow screen): what
        // is checked is that what stays put, the tabs, the home button and the item's details, keeps
        // whole on screen and clear of each other, and that the strip's tiles and titles keep apart.
        {"the shop",
         [] {
             ToTitle();
             Gm().SetShowShop(true);
             Frames(45 * 3);
             ASSERT_EQ(Gm().state(), State::Shop);
             const engine::GameObject* panel = engine::GameObject::Find("/GUI/Shop/Panel");
             const GUIShop* shop = GUIShop::Instance();
             ASSERT_TRUE(panel && shop && shop->CurrentTab() && shop->CurrentTab()->ItemContainer());
             const Shapes shapes(Gm().guiCamera.Get());
             using Named = std::vector<std::pair<std::string, Rect>>;
             auto add = [&](Named& out, const engine::GameObject& o) {
                 if (!o.activeInHierarchy()) return;
                 if (const Rect r = shapes.Of(o, {}); !r.Empty()) out.emplace_back(o.name(), r);
             };
             auto children = [](const engine::GameObject& o) {
                 std::vector<const engine::GameObject*> out;
                 for (size_t i = 0; i < o.transform().childCount(); ++i) out.push_back(&o.transform().GetChild(i).gameObject());
                 return out;
             };
             Named fixed, strip;
             for (const engine::GameObject* c : children(*panel)) {
                 if (c->name() == "Tabs") continue;
                 if (c->name() != "Details") {
                     add(fixed, *c);
                     continue;
                 }
                 for (const engine::GameObject* d : children(*c)) {
                     if (d->name() == "Back") continue;
                     if (d->name() != "Buttons") add(fixed, *d);
                     else
                         for (const engine::GameObject* b : children(*d)) add(fixed, *b);
                 }
             }
             for (const engine::GameObject* item : children(*shop->CurrentTab()->ItemContainer())) add(strip, *item);
             EXPECT_GE(fixed.size(), 7u) << "the tabs, the home button and the details do not show";
             EXPECT_GE(strip.size(), 2u) << "the strip shows no items";
             const float w = float(engine::Graphics::Get().ScreenWidth()), h = float(engine::Graphics::Get().ScreenHeight());
             for (const auto& [name, r] : fixed)
                 EXPECT_TRUE(r.x0 >= -1.f && r.y0 >= -1.f && r.x1 <= w + 1.f && r.y1 <= h + 1.f)
                     << name << " " << Describe(r) << " is not whole on screen";
             for (const Named* group : {&fixed, &strip})
                 for (size_t i = 0; i < group->size(); ++i)
                     for (size_t j = i + 1; j < group->size(); ++j)
                         EXPECT_FALSE((*group)[i].second.Crosses((*group)[j].second))
                             << (*group)[i].first << " " << Describe((*group)[i].second) << " crosses " << (*group)[j].first
                             << " " << Describe((*group)[j].second);
         },
         1, {}, {}, false, [] { Gm().SetShowShop(false); Frames(45); }},
        {"the tutorials over the title", [] { ToTitle(); GUITutorials::Instance()->Show(); Frames(45); }, 1,
         {{"TutorialsPanel", "OnlineRewardPanel"}, {"TutorialsPanel", "Day7ButtonPanel"}, {"TutorialsPanel", "StartPanel"},
          {"TutorialsPanel", "ShopButtonPanel"}, {"TutorialsPanel", "HelpPanel"}, {"TutorialsPanel", "RedeemButtonPanel"}},
         {"TutorialsPanel"}, false, [] { GUITutorials::Instance()->Hide(); Frames(45); }},
    });
    ReadTheTutorial();
    // A day inside the Christmas event that data/publisher gives, so that its menu button shows.
    platform::DateTime::SetNowForTesting(platform::DateTime(2026, 12, 20, 12, 0, 0, 0, platform::DateTimeKind::Local));
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{480, 700}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        std::string error;
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(w, h));
        for (const Moment& m : moments) {
            SCOPED_TRACE(m.name);
            m.enter();
            if (HasFatalFailure()) return;
            for (int frame = 0; frame < m.checkedFrames; ++frame) {
                if (frame > 0) Frame();
                const Shown shown = Showing();
                if (m.advertCovers) {
                    ASSERT_TRUE(shown.advert) << "no advert shows";
                    const Rect& a = *shown.advert;
                    EXPECT_TRUE(a.x0 <= 0.f && a.y0 <= 0.f && a.x1 >= float(w) && a.y1 >= float(h))
                        << "the advert covers only " << Describe(a);
                }
                for (const Apart& pair : m.apart)
                    for (const Rect& a : Find(shown, pair.a))
                        for (const Rect& b : Find(shown, pair.b))
                            EXPECT_FALSE(a.Crosses(b)) << "frame " << frame << ": " << pair.a << " " << Describe(a) << " crosses "
                                                       << pair.b << " " << Describe(b);
                // Panels slide in for a second or two; once there, they are whole on screen.
                if (m.checkedFrames > 1 && frame < kSettleFrames) continue;
                for (const char* name : m.whole)
                    for (const Rect& r : Find(shown, name))
                        EXPECT_TRUE(r.x0 >= -1.f && r.y0 >= -1.f && r.x1 <= float(w) + 1.f && r.y1 <= float(h) + 1.f)
                            << "frame " << frame << ": " << name << " " << Describe(r) << " is not whole on screen";
            }
            for (const Apart& pair : m.inside)
                for (const Rect& a : Find(Showing(), pair.a))
                    for (const Rect& b : Find(Showing(), pair.b))
                        EXPECT_TRUE(a.x0 >= b.x0 - 1.f && a.y0 >= b.y0 - 1.f && a.x1 <= b.x1 + 1.f && a.y1 <= b.y1 + 1.f)
                            << pair.a << " " << Describe(a) << " is not within " << pair.b << " " << Describe(b);
            for (const auto& [name, least] : m.tall)
                for (const Rect& r : Find(Showing(), name)) EXPECT_GE(r.y1 - r.y0, least) << name << " " << Describe(r);
            std::string file = std::string(m.name) + "_" + size;
            std::replace(file.begin(), file.end(), ' ', '_');
            Picture(file);
            if (m.leave) m.leave();
        }
        engine::World::Shutdown();
        Forget();
    }
    platform::DateTime::SetNowForTesting(std::nullopt);
}

}  // namespace
