#pragma once
// The picture-book panel that teaches the game: pages are textures grouped in page sets by category,
// with a heading, page buttons, a row of page dots and a close button, and a thank-you variant whose
// text the player drags. It opens from the help toggle, from the game manager for one category (the
// first title screen, the thank-you button), and by itself as a chain of the categories the player
// has not seen yet. A category seen to its last page is stored as "tut_" + its name, and never
// comes by itself again. The equipped slope may stand its own pages in for a category's.
#include "gui/GUIButton.h"
#include "gui/GUIDropShadowText.h"
#include "gui/GUISmallWidgets.h"
#include "gui/GUITransitionAnimator.h"
#include "gui/GUIUpdateNews.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

class GUITutorialPageButton;
class SkiGameManager;

class GUITutorials : public GUIButton {
public:
    enum class Category : int { None = 0, StartingSkier = 1, Trail = 2, TrailUnlock = 3, ThankYou = 4, tencent = 5 };

    struct PageSet {
        std::string name;
        Category category = Category::None;
        std::vector<std::string> pageNames;  // one texture per page
        void Fields(engine::FieldVisitor& f) {
            f("name", name);
            f("category", category);
            f("pageNames", pageNames);
        }
    };

    engine::Ref<GUIDropShadowText> headingText;
    std::vector<std::string> categoryHeadings;  // locale key per category, by its value
    engine::Ref<engine::Renderer> pageSprite;
    std::vector<PageSet> pageSets;  // in display order
    engine::Ref<GUITutorialPageButton> leftButton, rightButton;
    engine::Ref<GUIButton> closeButton;
    engine::AudioClipRef closeButtonSound;
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    engine::Ref<GUIPageBlip> pageBlipPrefab;
    engine::Vector3 pageBlipOffset{0.f};
    float pageBlipSeparation = 1.f;
    float autoShowDelay = 5.f;  // an automatic tutorial's delay while the game is still starting
    engine::Ref<engine::GameObject> how2_window;
    engine::Ref<engine::GameObject> thankYouTextObject, thankYouObject;
    std::vector<engine::Ref<GUIUpdateNews>> updateNewsList;  // the last one's version is the current update
    engine::Ref<SkiGameManager> gameManager;  // whose title an automatic tutorial waits for, told as it opens and closes

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    static GUITutorials* Instance() { return s_instance.Get(); }
    static std::string GetCategoryKey(Category category);

    bool IsShowing() const;
    bool AutoShow() const { return m_autoShow; }
    // The version of the last update news listed; "1.0" before any.
    std::string UpdateVersion() const;

    // The general tutorial, from the help toggle.
    void Show();
    void ShowCategory(Category category);
    void ShowChangeSlope() { ShowCategory(Category::Trail); }
    // Schedules the category by itself unless it was seen; true when it was scheduled.
    bool ShowCategoryIfNotViewed(Category category);
    // The next unseen category by itself: the general one, then the starting skiers once two are
    // owned, then the slopes once more than one is owned.
    void UpdateAutoShow();
    void Hide();
    void SelectPage(int pageIndex);
    void MoveRight() { MovePage(+1); }
    void MoveLeft() { MovePage(-1); }
    void MovePage(int step);
    void AddPageSetOverride(const PageSet& pageSet);
    void RemovePageSetOverride(const std::string& pageSetName);
    void ClearActivePages() { m_activePages.clear(); }

    void Click(engine::Vector3) override {}
    void Drag(engine::Vector3 positionDelta) override;
    void Release() override {}

    Category CurrentCategory() const { return m_currentCategory; }
    const std::vector<std::string>& ActivePages() const { return m_activePages; }
    int CurrentPageIndex() const { return m_currentPageIndex; }
    const std::vector<engine::Ref<GUIPageBlip>>& PageBlips() const { return m_pageBlips; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<GUITutorials> s_instance;
    std::vector<PageSet> m_pageSetOverrides;
    std::vector<std::string> m_activePages;
    int m_currentPageIndex = 0;
    std::vector<engine::Ref<GUIPageBlip>> m_pageBlips;
    bool m_shownLastPage = false;
    bool m_autoShow = false;
    Category m_currentCategory = Category::None;
    float m_pos = 0.f;
    double m_lastUpdateTime = 0.0;

    void DoShow();
    void FilterPages(Category category);
    void UpdatePage();
    void OnLastPageShown();
    void ShowCloseButton();
    void ReleasePageTexture();
};

ENGINE_ENUM(GUITutorials::Category, None, StartingSkier, Trail, TrailUnlock, ThankYou, tencent)
