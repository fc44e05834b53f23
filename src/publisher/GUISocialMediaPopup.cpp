/*
 * Keeps a page's progress in two stored keys and derives its buttons from them. Guanzhu writes the
 * follow key, Claim checks it, writes the claim key and pays out, and both end in Refresh, which
 * reads the keys back and shows the button that fits. Start wires the buttons by page number, so
 * the handlers need no state of their own. The service window works apart from this: a press on
 * its button makes it from a prefab, and a static reference lets the close button hide it without
 * knowing who opened it.
 */
#include "publisher/GUISocialMediaPopup.h"

#include "gui/GUITransitionAnimator.h"
#include "publisher/DailyRewards.h"
#include "publisher/PublisherMenus.h"

#include "core/SkiGameManager.h"
#include "core/TransformUtils.h"
#include "persistence/GameState.h"
#include "platform/UrlOpener.h"

#include "engine/Log.h"

#include <fmt/format.h>

namespace {

// The const_cast lets the const IsShowing methods share this lookup with Show and Hide. The
// animator is sought on the component's own object and may be missing, so callers test for null.
GUITransitionAnimator* PanelOf(const engine::Component& c) {
    return const_cast<engine::GameObject&>(c.gameObject()).GetComponent<GUITransitionAnimator>();
}

// A page may leave a button unassigned; it is then skipped.
void SetShown(GUIButton* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// Without a game manager nothing counts as blocking, so the buttons still answer in a scene that
// has none.
bool MenuBlocked() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && (gm->panduanPingbi() || gm->menuBar());
}

}  // namespace

// ---------------------------------------------------------------- the reward box

void GUISocialMediaRewardOK::Fields(engine::FieldVisitor& f) {
    f("remindemeButton", remindemeButton);
    f("OKBtn", OKBtn);
}

void GUISocialMediaRewardOK::Awake() {
    if (auto* b = remindemeButton.Get()) {
        // Handlers already attached are dropped first, so a press runs Close once and nothing
        // else.
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { Close(); });
    }
    if (auto* b = OKBtn.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { OKButton(); });
    }
}

// The index is ignored: the box looks the same for every page. A box already up is left alone, so
// its transition does not start again.
void GUISocialMediaRewardOK::Show(int) {
    if (auto* panel = PanelOf(*this); panel && !panel->IsShowing()) panel->Show();
}

void GUISocialMediaRewardOK::Close() {
    if (auto* panel = PanelOf(*this); panel && panel->IsShowing()) panel->Hide();
}

bool GUISocialMediaRewardOK::IsShowing() const {
    auto* panel = PanelOf(*this);
    return panel && panel->IsShowing();
}

// ---------------------------------------------------------------- the social-follow popup

void GUISocialMediaPopup::Fields(engine::FieldVisitor& f) {
    f("CloseButton", CloseButton);
    // Field names count from 1 and the array from 0: "Game3Url" fills pages[2].
    for (int n = 1; n <= kPages; ++n) {
        Page& p = pages[size_t(n - 1)];
        f(fmt::format("Game{}GuanzhuButton", n), p.follow);
        f(fmt::format("Game{}GoButton", n), p.goAgain);
        f(fmt::format("Game{}ClaimButton", n), p.claim);
        f(fmt::format("Game{}Url", n), p.url);
    }
    f("GUISocialMediaRewardOK", rewardBox);
}

// These strings are the saved progress: page 2 is stored as "DouyinGame2_Clicked" and
// "DouyinGame2_Claimed". Changing the format would forget past claims and let the rewards be taken
// again.
std::string GUISocialMediaPopup::FollowKey(int page) { return fmt::format("DouyinGame{}_Clicked", page); }
std::string GUISocialMediaPopup::ClaimKey(int page) { return fmt::format("DouyinGame{}_Claimed", page); }

void GUISocialMediaPopup::Awake() { s_instance = engine::Ref<GUISocialMediaPopup>(this); }

void GUISocialMediaPopup::OnDestroy() {
    // Destroying an older popup must not clear the reference a newer one has taken in Awake.
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUISocialMediaPopup::Start() {
    if (auto* b = CloseButton.Get()) {
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { Hide(); });
    }
    for (int n = 1; n <= kPages; ++n) {
        Page& p = pages[size_t(n - 1)];
        // Both buttons lead to Guanzhu, so going again after the claim stores the same key and
        // reopens the page. The page number is captured by value because the handler outlives the
        // loop.
        for (GUIButton* b : {p.follow.Get(), p.goAgain.Get()})
            if (b) {
                b->OnClick.Clear();
                b->OnClick.Add(this, [this, n] { Guanzhu(n); });
            }
        if (auto* b = p.claim.Get()) {
            b->OnClick.Clear();
            b->OnClick.Add(this, [this, n] { Claim(n); });
        }
    }
    Refresh();
}

void GUISocialMediaPopup::Show() {
    if (auto* panel = PanelOf(*this)) panel->Show();
    if (auto* b = CloseButton.Get()) b->gameObject().SetActive(true);
}

void GUISocialMediaPopup::Hide() {
    auto* panel = PanelOf(*this);
    if (!panel || !panel->IsShowing()) return;
    panel->Hide();
    GUISocialMediaButton::isshowing = false;
}

bool GUISocialMediaPopup::IsShowing() const {
    auto* panel = PanelOf(*this);
    return panel && panel->IsShowing();
}

void GUISocialMediaPopup::Guanzhu(int page) {
    if (page < 1 || page > kPages) return;
    // The press itself counts as the follow: the key is stored before the page opens, and also
    // when the page has no url.
    GameState::SetInt(FollowKey(page), 1);
    const std::string& url = pages[size_t(page - 1)].url;
    if (!url.empty()) platform::UrlOpener::Open(url);
    Refresh();
}

void GUISocialMediaPopup::Claim(int page) {
    if (page < 1 || page > kPages) return;
    // Offered only after a follow, once for good.
    if (!GameState::HasKey(FollowKey(page)) || GameState::HasKey(ClaimKey(page))) return;
    // Stored before the grant, so a repeated call stops at the check above and cannot pay twice.
    GameState::SetInt(ClaimKey(page), 1);
    // Page 1 gives 200 coins, page 3 one pocket rocket, and pages 2 and 4 one super blue boost.
    switch (page) {
        case 1: GameState::IncrementCoinCount(200); break;
        case 3: DailyRewards::AddBoosters("Booster_PocketRocket", 1); break;
        default: DailyRewards::AddBoosters("Booster_SuperBlueBoost", 1); break;
    }
    if (auto* box = rewardBox.Get()) box->Show(page);
    Refresh();
}

void GUISocialMediaPopup::Refresh() {
    for (int n = 1; n <= kPages; ++n) {
        const Page& p = pages[size_t(n - 1)];
        // With neither key the follow button shows; with the follow key alone, the claim button;
        // with both, the go-again button. Claim demands the follow key first, so one button shows
        // at a time.
        const bool followed = GameState::HasKey(FollowKey(n)), claimed = GameState::HasKey(ClaimKey(n));
        SetShown(p.follow.Get(), !followed);
        SetShown(p.goAgain.Get(), claimed);
        SetShown(p.claim.Get(), followed && !claimed);
    }
}

// ---------------------------------------------------------------- the opening buttons

void GUISocialMediaButton::Start() { gameObject().SetActive(false); }
void GUISocialMediaButton::Update() { gameObject().SetActive(false); }

void GUISocialMediaButton::Click(engine::Vector3 position) {
    // The refusals come before the base Click, so a blocked press gives no button feedback either.
    if (MenuBlocked()) return;
    if (const SkiGameManager* gm = SkiGameManager::Instance())
        for (const auto& ref : gm->panels.onTutorialsShowingHideTransitions)
            if (const TransitionPanel* panel = ref.Get();
                panel && panel->gameObject().name() == "HalloweenMapButton" && panel->IsShowing())
                return;
    if (GUISocialMediaPopup* popup = GUISocialMediaPopup::Instance()) popup->Show();
    isshowing = true;
    GUIButton::Click(position);
}

void GUIserviceButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("servicewindowprefeb", servicewindowprefeb);
}

void GUIserviceButton::Update() { gameObject().SetActive(false); }

void GUIserviceButton::Click(engine::Vector3 position) {
    if (MenuBlocked()) return;
    GUIButton::Click(position);
    engine::Debug::Log("---------GUIserviceButton Click");
    if (!m_serviceservicewindow.Get()) {
        engine::GameObject* prefab = servicewindowprefeb.Get();
        // The window is parented to the camera that draws the prefab's layer. Without a prefab or
        // such a camera the method leaves before isshowing is set.
        engine::Camera* camera = prefab ? GUITransitionAnimator::CameraFor(prefab->layer()) : nullptr;
        if (!camera) {
            engine::Debug::LogWarning("GUIserviceButton: no service window to show");
            return;
        }
        engine::GameObject* made = TransformUtils::Instantiate(prefab, camera->transform());
        m_serviceservicewindow = made ? made->GetComponent<GUITransitionAnimator>() : nullptr;
    }
    showServiceWindown();
}

void GUIserviceButton::showServiceWindown() {
    isshowing = true;
    if (auto* window = m_serviceservicewindow.Get()) window->Show();
    CloseMenuScreens();
}

void GUIserviceButton::closeServiceWindown() {
    isshowing = false;
    if (auto* window = m_serviceservicewindow.Get()) window->Hide();
}

void GUIserviceclosebutton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("-------GUIserviceclosebutton");
    GUIserviceButton::closeServiceWindown();
}
