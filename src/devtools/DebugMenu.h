#pragma once
// The developer pages: tool screens for the people who make the game, drawn with Dear ImGui over the
// window by the developer pages' host (DeveloperPages). Each page's buttons call an operation of the
// page, so what a button does can be run without a window; every change goes through the game state
// and is saved at once.
#include <string>
#include <vector>

class Achievement;
class Profile;

class DebugMenu {
public:
    virtual ~DebugMenu() = default;

    bool Active = false;  // the page is the one shown

    virtual std::string Name() const = 0;
    // Open on the title screen only, and not while a tutorial is about to show itself.
    virtual bool IsAvailable() const;
    virtual void Draw() = 0;
    virtual void Update() {}
    virtual void Dispose() {}

protected:
    // The rule of the cheats and gift pages: as the base rule, but also with no game manager at all.
    static bool AvailableWithoutGame();
    static bool TutorialAboutToShow();
};

class DebugMenu_Cheats : public DebugMenu {
public:
    static constexpr int kSmallCoinPack = 10000, kLargeCoinPack = 25000, kMegaCoinPack = 75000;
    static constexpr int kBoosterGift = 5;

    std::string Name() const override { return "Cheats"; }
    bool IsAvailable() const override { return AvailableWithoutGame(); }
    void Draw() override;

    static void CompleteAllChallengesExceptNew();
    static void CompleteLevel();
    static void CompleteChallenge(Achievement& challenge);
    static void GiveCoins(int amount);
    static void GiveBooster(const std::string& boosterName, int amount);
};

// Always closed in this edition.
class DebugMenu_Locale : public DebugMenu {
public:
    std::string Name() const override { return "Loc"; }
    bool IsAvailable() const override { return false; }
    void Draw() override {}
};

class DebugMenu_Profiles : public DebugMenu {
public:
    std::string Name() const override { return "Profiles"; }
    bool IsAvailable() const override;
    void Draw() override;

    static void CreateTestFile();
    // What the page lists, in its order: the player's profile, the other devices', the merged view
    // (when one exists) and the invalid profiles; "" stands for the merged view.
    struct Entry {
        std::string udid;
        std::string label;
        bool invalid = false;
    };
    std::vector<Entry> Entries();
    void Select(std::string udid) { m_selectedUDID = std::move(udid); }
    const std::string& Selected() const { return m_selectedUDID; }
    // The text shown of the selected profile.
    std::string SelectedText() const;
    static std::string ProfileLabel(const Profile& profile, const std::string& category);

private:
    std::string m_selectedUDID;
    bool DrawProfileToggle(const Profile& profile, const std::string& category);
};

class DebugMenu_Reset : public DebugMenu {
public:
    std::string Name() const override { return "Reset"; }
    void Draw() override;
    // The T key dumps the referenced textures.
    void Update() override;

    static void ResetShop();
    static void DumpReferencedTextures();
    static void ResetFirstInstallDate();
    static void ResetUpdateVersion();
    static void ResetRatedVersion();
    static void ResetStats();
    static void ResetComments();
    static void ResetPlayerPrefs();
    static void ResetEverything();
};

// A feedback box: what is typed is handed to the mail program as feedback to the developers.
class DebugMenu_TestFlightFeedback : public DebugMenu {
public:
    std::string Name() const override { return "Feedback"; }
    bool IsAvailable() const override { return DebugMenu::IsAvailable() || Active; }
    void Draw() override;

    void Type(std::string text);
    // Opens the mail; false (nothing happens) while the text is empty.
    bool Submit();
    bool Submitted() const { return m_feedbackSubmitted; }
    const std::string& Text() const { return m_feedbackStr; }

private:
    std::string m_feedbackStr;
    bool m_feedbackSubmitted = false;
};

class DebugMenu_Karvex {
public:
    DebugMenu_Karvex() = default;
};
