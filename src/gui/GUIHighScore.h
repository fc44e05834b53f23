#pragma once
// The name panel of a new high score: a caption that says whether the score is the best on the board
// or one of its top five, the entry's name (a prompt while it has none) and its score. An entry
// without a name opens the keyboard at once; what is typed renames the entry, cut to the longest
// name, and Return on the keyboard confirms it as the continue button does. Confirming stores the
// name for the next high score, saves and slides the panel out; its animator destroys it once it is out.
#include "core/RunPanels.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/GameObject.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/render/TextMesh.h"

class GUIHighScore : public HighScorePanel {
public:
    int maxPlayerNameLength = 7;  // in 16-bit characters
    engine::Ref<engine::TextMesh> nameText;
    engine::Ref<engine::GameObject> namePrompt;
    engine::Ref<engine::TextMesh> scoreText;
    engine::Ref<engine::TextMesh> captionText;
    std::string bestCaptionKey = "GUI_NEW_HIGHSCORE";  // the best score on the board
    std::string boardCaptionKey = "GUI_TOP_FIVE";      // a score below the best that made the board
    engine::Ref<GUITransitionAnimator> transitionAnimator;
    float blinkDuration = 0.75f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    const Profile::Entry& HighScoreEntry() const { return m_highScoreEntry; }
    void SetHighScoreEntry(Profile::Entry entry) override;
    std::string PlayerName() const { return m_highScoreEntry ? m_highScoreEntry->name : std::string(); }
    float Score() const { return m_highScoreEntry ? m_highScoreEntry->score : 0.f; }
    void Submit() override;
    // A typed name as the panel keeps it: filtered, without what the font cannot show, then cut.
    static std::string CleanName(const std::string& typed, const engine::Font* font, int maxUnits);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<engine::TouchScreenKeyboard> m_keyboard;
    Profile::Entry m_highScoreEntry;
    float m_blinkTimer = 0.f;
    bool m_blinkOn = false;
    bool m_confirmOnContinue = false;  // Return came before the continue button showed

    void ShowName();
    void TakeTypedName(bool confirmOnReturn);
    void CloseKeyboard();
    void ShowCaption();
    // Return on the keyboard: the continue button's click, as soon as it shows.
    bool ConfirmThroughContinueButton();
};
