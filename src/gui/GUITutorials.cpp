/*
 * Runs the tutorial panel from choosing a category to closing it. The public ways in set
 * m_currentCategory and m_autoShow and then reach DoShow, at once or through a delayed Invoke;
 * DoShow slides the panel in, has FilterPages collect the page list and UpdatePage draw the
 * current page. Reaching the last page stores the category's key and brings the way out: a close
 * button, or for the automatic general tutorial a call to the game manager. Hide undoes the
 * showing and may queue the next unseen category. m_autoShow stays set while an automatic tutorial
 * is pending or open.
 */
#include "gui/GUITutorials.h"

#include "gui/GUITutorialPageButton.h"
#include "gui/GUITutorialsButton.h"

#include "core/LocaleManager.h"
#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "core/SoundManager.h"
#include "world/MaterialManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "persistence/GameState.h"
#include "persistence/GameStateKeys.h"

#include <algorithm>
#include <iterator>

void GUITutorials::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("headingText", headingText);
    f("categoryHeadings", categoryHeadings);
    f("pageSprite", pageSprite);
    f("pageSets", pageSets);
    f("leftButton", leftButton);
    f("rightButton", rightButton);
    f("closeButton", closeButton);
    f("closeButtonSound", closeButtonSound);
    f("transitionAnimator", transitionAnimator);
    f("pageBlipPrefab", pageBlipPrefab);
    f("pageBlipOffset", pageBlipOffset);
    f("pageBlipSeparation", pageBlipSeparation);
    f("autoShowDelay", autoShowDelay);
    f("how2_window", how2_window);
    f("thankYouTextObject", thankYouTextObject);
    f("thankYouObject", thankYouObject);
    f("updateNewsList", updateNewsList);
    f("gameManager", gameManager);
}

std::string GUITutorials::UpdateVersion() const {
    const GUIUpdateNews* last = updateNewsList.empty() ? nullptr : updateNewsList.back().Get();
    return last ? last->version : "1.0";
}

void GUITutorials::Methods(engine::MethodTable& m) {
    GUIButton::Methods(m);
    // Invoke and CancelInvoke go by these names, so the strings here and in those calls must
    // agree.
    m("DoShow", &GUITutorials::DoShow);
    m("ShowCloseButton", &GUITutorials::ShowCloseButton);
}

void GUITutorials::Validate(engine::FieldErrors& e) const {
    e.Require(autoShowDelay >= 0.f, "autoShowDelay", "must not be negative");
    for (const PageSet& set : pageSets) e.Require(!set.pageNames.empty(), "pageSets", "a page set needs at least one page");
}

std::string GUITutorials::GetCategoryKey(Category category) {
    static const char* const names[] = {"None", "StartingSkier", "Trail", "TrailUnlock", "ThankYou", "tencent"};
    // A value outside the list, a negative one included since it wraps to a huge index, falls back
    // to "tut_None".
    const auto i = size_t(category);
    return std::string("tut_") + (i < std::size(names) ? names[i] : "None");
}

void GUITutorials::Awake() {
    s_instance = this;
    // One dot per page of all the sets; a longer override list shows its extra pages without dots.
    size_t pages = 0;
    for (const PageSet& set : pageSets) pages += set.pageNames.size();
    if (const GUIPageBlip* blip = pageBlipPrefab.Get())
        for (size_t i = 0; i < pages; ++i)
            if (engine::GameObject* made = engine::Instantiate(blip->gameObject(), &transform())) {
                made->SetActive(false);
                m_pageBlips.emplace_back(made->GetComponent<GUIPageBlip>());
            }
    // The close button comes up with a page that lets the player go; while hidden it takes no key.
    if (auto* close = closeButton.Get()) {
        close->OnClick.Add(this, &GUITutorials::Hide);
        close->gameObject().SetActive(false);
    }
}

void GUITutorials::OnDisable() {
    GUIButton::OnDisable();
    ClearActivePages();
}

void GUITutorials::OnDestroy() {
    // Only the instance still registered clears the pointer, so a panel whose Awake ran later
    // keeps its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// Without an animator this is false, so Hide then goes no further than cancelling a pending
// opening, and SelectPage only stores its index.
bool GUITutorials::IsShowing() const {
    const GUITransitionAnimator* animator = transitionAnimator.Get();
    return animator && animator->IsShowing();
}

void GUITutorials::Show() {
    m_autoShow = false;
    m_currentCategory = Category::None;  // this build's channel has no tencent pages
    DoShow();
}

void GUITutorials::ShowCategory(Category category) {
    m_autoShow = false;
    m_currentCategory = category;
    DoShow();
}

bool GUITutorials::ShowCategoryIfNotViewed(Category category) {
    if (GameState::HasKey(GetCategoryKey(category))) return false;
    m_currentCategory = category;
    m_autoShow = true;
    // Calls can repeat before the delay is over; dropping the earlier one leaves a single opening,
    // for the latest category.
    CancelInvoke("DoShow");
    const SkiGameManager* gm = gameManager.Get();
    const bool starting = gm && gm->Initialising();
    const GUITransitionAnimator* animator = transitionAnimator.Get();
    // After the panel that is sliding out, or a while into the start of the game.
    Invoke("DoShow", starting ? autoShowDelay : (animator ? animator->transitionOutTime : 0.f));
    return true;
}

// Works down the chain and stops at the first category it can schedule. m_autoShow is cleared
// first, so that it ends up true only if something was scheduled, which Hide reads to decide
// whether the game manager is told of the closing.
void GUITutorials::UpdateAutoShow() {
    m_autoShow = false;
    if (ShowCategoryIfNotViewed(Category::None)) {
        GameState::SetString(statekeys::kUpdateVersion, UpdateVersion());
        return;
    }
    auto& items = ManagerLinks::Get().items;
    if (items.unlockedItemCount("starting_skier") >= 2 && ShowCategoryIfNotViewed(Category::StartingSkier)) return;
    if (items.unlockedItemCount("slope") > 1) ShowCategoryIfNotViewed(Category::Trail);
}

void GUITutorials::DoShow() {
    // One due by itself waits for the title: over the shop or a run it is let go, and the next
    // title offers it again.
    if (const SkiGameManager* gm = gameManager.Get(); m_autoShow && gm && !gm->TitleScreenActive()) {
        m_autoShow = false;
        return;
    }
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
    if (auto* animator = transitionAnimator.Get()) animator->Show();
    m_shownLastPage = false;
    if (m_autoShow) {
        if (auto* close = closeButton.Get()) close->gameObject().SetActive(false);
    } else if (SkiGameManager* gm = gameManager.Get()) {
        gm->OnTutorialsShowing();
    }
    const bool thankYou = m_currentCategory == Category::ThankYou;
    if (auto* text = thankYouTextObject.Get()) {
        text->SetActive(thankYou);
        // The text lines up with the page sprite when there is one. The height 0.08 lies inside
        // the range Update accepts, 0.07 to 1.9.
        const engine::Vector3 at = text->transform().localPosition();
        const float x = pageSprite ? pageSprite->transform().localPosition().x : at.x;
        text->transform().SetLocalPosition(engine::Vector3(x, 0.08f, at.z));
    }
    if (auto* decoration = thankYouObject.Get()) decoration->SetActive(thankYou);
    if (auto* window = how2_window.Get()) window->SetActive(!thankYou);
    FilterPages(m_currentCategory);
    UpdatePage();
}

// Rebuilds the page list in the order of pageSets, then lays out the dots. The first override with
// the same category wins and replaces the set's pages whole, while the set keeps its position in
// the order.
void GUITutorials::FilterPages(Category category) {
    m_activePages.clear();
    if (auto* heading = headingText.Get()) {
        const size_t i = size_t(category);
        heading->SetText(LocaleManager::Text(i < categoryHeadings.size() ? categoryHeadings[i] : std::string()));
    }
    for (const PageSet& set : pageSets) {
        // The general tutorial gathers every tutorial already seen.
        const bool belongs = set.category == category ||
                             (category == Category::None && GameState::HasKey(GetCategoryKey(set.category)));
        if (!belongs || set.category == Category::tencent) continue;
        auto over = std::find_if(m_pageSetOverrides.begin(), m_pageSetOverrides.end(),
                                 [&](const PageSet& o) { return o.category == set.category; });
        const auto& names = over != m_pageSetOverrides.end() ? over->pageNames : set.pageNames;
        m_activePages.insert(m_activePages.end(), names.begin(), names.end());
    }
    const size_t n = m_activePages.size();
    for (size_t i = 0; i < m_pageBlips.size(); ++i) {
        GUIPageBlip* blip = m_pageBlips[i].Get();
        if (!blip) continue;
        // A single page gets no dots. The test also guards the unsigned n - 1 below, which would
        // wrap for an empty list.
        const bool shown = n > 1 && i < n;
        blip->gameObject().SetActive(shown);
        if (!shown) continue;
        // Centres the row on pageBlipOffset: four pages with a separation of 1 give offsets -1.5,
        // -0.5, 0.5 and 1.5.
        const float offset = (float(i) - float(n - 1) / 2.f) * pageBlipSeparation;
        blip->transform().SetLocalPosition(pageBlipOffset + engine::Vector3(offset, 0.f, 0.f));
        blip->SetPageIndex(int(i));
    }
}

void GUITutorials::ReleasePageTexture() {
    if (MaterialManager* materials = MaterialManager::Instance())
        if (auto* sprite = pageSprite.Get()) materials->UnloadTexture(sprite);
}

void GUITutorials::UpdatePage() {
    const int n = int(m_activePages.size());
    // No key is stored on this path, so an unseen category without pages stays unseen.
    if (n == 0) {
        engine::Debug::LogWarning("GUITutorials: no pages for " + GetCategoryKey(m_currentCategory));
        if (auto* left = leftButton.Get()) left->gameObject().SetActive(false);
        if (auto* right = rightButton.Get()) right->gameObject().SetActive(false);
        return;
    }
    // SelectPage may store the page count itself and MovePage may step past either end; this
    // brings the index back to a real page. With three pages, 3 becomes 2 and -1 becomes 0.
    m_currentPageIndex = std::clamp(m_currentPageIndex, 0, n - 1);
    // The page before is let go first, so that pages turned do not stay loaded.
    if (MaterialManager* materials = MaterialManager::Instance())
        if (auto* sprite = pageSprite.Get()) {
            materials->UnloadTexture(sprite);
            materials->UpdateTexture(sprite, m_activePages[size_t(m_currentPageIndex)]);
        }
    if (n > 1)
        for (size_t i = 0; i < m_pageBlips.size() && i < size_t(n); ++i)
            if (GUIPageBlip* blip = m_pageBlips[i].Get()) blip->SetActive(int(i) == m_currentPageIndex);
    // Runs once per opening. A category with one page passes straight away, because index 0 is
    // already n - 1.
    if (!m_shownLastPage && m_currentPageIndex >= n - 1) {
        // Set before the left button is decided below, so in an automatic tutorial that button
        // appears on the last page itself and stays available while paging back.
        m_shownLastPage = true;
        GameState::SetInt(GetCategoryKey(m_currentCategory), 1);
        OnLastPageShown();
    }
    // An automatic tutorial is read to its end before the player may page back.
    if (auto* left = leftButton.Get())
        left->gameObject().SetActive(m_currentPageIndex > 0 && (!m_autoShow || m_shownLastPage));
    if (auto* right = rightButton.Get()) right->gameObject().SetActive(m_currentPageIndex < n - 1);
}

void GUITutorials::OnLastPageShown() {
    if (m_currentCategory != Category::None || !m_autoShow) {
        Invoke("ShowCloseButton", 1.f);
        return;
    }
    // The first general tutorial has no close button: the run that starts ends it.
    if (SkiGameManager* gm = gameManager.Get()) gm->OnTutorialsViewed();
}

void GUITutorials::ShowCloseButton() {
    GUIButton* close = closeButton.Get();
    if (!close || close->gameObject().activeInHierarchy()) return;
    close->gameObject().SetActive(true);
    close->transform().SetLocalScale(engine::Vector3(1.f));
    engine::Tween::PunchScale(close->gameObject(), engine::Vector3(0.5f), 0.5f);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(closeButtonSound.Get());
}

void GUITutorials::Hide() {
    const SkiGameManager* gm = gameManager.Get();
    // While panduanPingbi() returns true the call is ignored whole: nothing closes, and a pending
    // opening stays scheduled.
    if (gm && gm->panduanPingbi()) return;
    if (!IsShowing()) {
        // One still to come by itself would open over whatever closed it (a run that started).
        if (m_autoShow) {
            CancelInvoke("DoShow");
            m_autoShow = false;
        }
        return;
    }
    // Closing a tutorial that came by itself ends its turn: the title's menu comes back unless the
    // next one in the chain follows.
    if (m_currentCategory != Category::None)
        UpdateAutoShow();
    else
        m_autoShow = false;
    // By this point UpdateAutoShow may have set m_currentCategory and m_autoShow for the next
    // tutorial; its DoShow comes later through Invoke, so the steps below still close the present
    // one.
    if (auto* text = thankYouTextObject.Get()) text->SetActive(false);
    if (auto* decoration = thankYouObject.Get()) decoration->SetActive(false);
    if (auto* animator = transitionAnimator.Get()) animator->Hide();
    if (auto* close = closeButton.Get()) close->gameObject().SetActive(false);
    ReleasePageTexture();
    GUITutorialsButton::isShowHelp = false;
    if (!m_autoShow)
        if (SkiGameManager* manager = gameManager.Get()) manager->OnTutorialsHiding();
}

// While the panel is hidden only the index is kept, and as DoShow does not reset it, the next
// opening starts from there.
void GUITutorials::SelectPage(int pageIndex) {
    m_currentPageIndex = std::clamp(pageIndex, 0, std::max(0, int(m_activePages.size())));
    if (IsShowing()) UpdatePage();
}

void GUITutorials::MovePage(int step) {
    m_currentPageIndex += step;
    UpdatePage();
}

// An override takes effect at the next FilterPages, so a panel already open keeps its pages.
// Removal goes by the set's name, though the lookup goes by category.
void GUITutorials::AddPageSetOverride(const PageSet& pageSet) { m_pageSetOverrides.push_back(pageSet); }

void GUITutorials::RemovePageSetOverride(const std::string& pageSetName) {
    std::erase_if(m_pageSetOverrides, [&](const PageSet& p) { return p.name == pageSetName; });
}

// Moves the thank-you text by way of m_pos, which holds its height negated. A drag of 0.4 upward
// takes 0.1 off m_pos, so Update raises the text by 0.1.
void GUITutorials::Drag(engine::Vector3 positionDelta) {
    // The clamp comes before the move, so one delta may overshoot; Update ignores such a value and
    // the next drag pulls it back in. It also takes the starting 0 to -0.07.
    m_pos = std::clamp(m_pos, -1.9f, -0.07f);
    const double now = engine::Time::realtimeSinceStartup();
    if (now > m_lastUpdateTime) m_pos += -0.25f * positionDelta.y;
    m_lastUpdateTime = now;
}

void GUITutorials::Update() {
    engine::GameObject* text = thankYouTextObject.Get();
    const float x = -m_pos;
    // Before the first drag m_pos is 0 and fails the range test, so the text stays at the height
    // DoShow gave it.
    if (!text || x < 0.07f || x > 1.9f) return;
    const engine::Vector3 at = pageSprite ? pageSprite->transform().localPosition() : text->transform().localPosition();
    text->transform().SetLocalPosition(engine::Vector3(at.x, x, at.z));
}
