#pragma once
// The other-games panel of the title's menu: a carousel of promoted games, one picture at a time with
// its own sound, arrows to page and link buttons that open the shown game's store page. A game shown
// once is remembered as viewed in the game state; the menu's badge advertises the first game with a
// badge picture that the player has not viewed yet. Beside it, the menu's simpler link buttons.
#include "gui/GUIButton.h"
#include "gui/GUIToggleButton.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

class SkiGameManager;

class GUIOtherGames : public engine::Behaviour {
public:
    struct GameInfo {
        std::string name;  // keys the game's "viewed" mark in the game state
        engine::AudioClipRef sound;
        std::string textureName;
        std::string breadcrumbTextureName;  // the menu badge's picture; empty: not advertised there
        std::string iOSUrl, googlePlayUrl, amazonUrl, nookUrl;

        void Fields(engine::FieldVisitor& f);
        // The store link for the platform the game runs on; empty where it has none.
        const std::string& URL() const;
        bool IsValid() const { return !URL().empty(); }
    };
    static constexpr const char* kViewedSuffix = "_banner_viewed";

    std::vector<GameInfo> games;  // in carousel order
    int initialGameIndex = 0;
    engine::Ref<engine::Renderer> image;
    std::vector<engine::Ref<GUIButton>> linkButtons;
    engine::Ref<GUIButton> leftButton, rightButton;
    float soundDelay = 1.f;
    engine::Ref<GUITransitionAnimator> transitionAnimator;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;
    void Validate(engine::FieldErrors& e) const override;

    void MoveLeft();
    void MoveRight();
    void OpenLink();
    void Refresh();
    void PlaySound();
    // The badge picture of the first available game not viewed yet; empty when none is left.
    std::string GetNextBreadcrumbTextureName() const;

    const std::vector<GameInfo>& AvailableGames() const { return m_availableGames; }
    int GameIndex() const { return m_gameIndex; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_gameIndex = -1;
    std::vector<GameInfo> m_availableGames;
    std::string m_loadedTexture;  // the picture `image` holds a reference on

    const GameInfo* Shown() const;
    void Page(int step, GUIButton* arrow);
    void ReleaseImage();
};

// The menu's switch for the other-games panel: opening it puts the other menu windows away.
class GUIOtherGamesButton : public GUIToggleButton {
public:
    engine::Ref<SkiGameManager> gameManager;  // whose other-games window it opens and closes

    void Fields(engine::FieldVisitor& f) override;
    bool Toggled() const override;
    void SetToggled(bool value) override;

protected:
    void Update() override;
};

// Opens a fixed store page.
class GUIOtherGameLinkButton : public GUIButton {
public:
    std::string url;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

// Carries the social network's app and web links; the click opens neither, as this edition has it.
class GUIFacebookLinkButton : public GUIButton {
public:
    std::string appUrl, webUrl;
    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

class GUICommunityButton : public GUIButton {};

// Nothing is shared from here: the desktop has no share service.
class GUISocialShareButton : public GUIButton {
public:
    int score = 0;
    void Fields(engine::FieldVisitor& f) override;
    void OnActivate() override;
};
