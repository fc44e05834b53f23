#pragma once
// The start screen of the first scene: the player accepts the user agreement and the privacy policy
// with a check mark before the publisher's device login; the consent is kept in the device
// preferences, so a second start asks nothing again. Start without consent only raises a reminder.
// The documents open in the publisher's page for them (web links only); an age-rating badge opens a
// panel that explains the rating. The scene has no game manager, so the screen routes its own touches
// to its few controls; the back key closes the rating panel, or else leaves the game.
#include "gui/GUIButton.h"
#include "gui/GUIToggleButton.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reminder toast: it rises in while it fades in, stands a moment, and rises on while it fades out.
class AgreementTipsCtrl : public engine::Behaviour {
public:
    engine::Vector3 srcPosition{0.f, 227.f, 0.f};  // rest position; the object's own when it is made
    engine::Vector3 desPosition{0.f, 227.f, 0.f};
    bool isStartShow = false, isStartHide = false;
    float positionSpeed = 0.05f;  // upward movement per physics step
    float groupSpeed = 0.05f;     // opacity change per physics step
    float desLocation = 2.f;      // rise of the showing phase; the hiding phase ends at twice this
    float holdFor = 0.7f;         // seconds the toast stands between the two phases
    std::vector<engine::Ref<engine::Renderer>> _group;  // what the opacity is applied to

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    void Show();
    void Hide();
    void StartHideInvoke();
    float Opacity() const { return m_opacity; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    float m_opacity = 0.f;
    bool m_restKept = false;
    void KeepRest();
    void SetOpacity(float opacity);
};

// The age-rating badge: it opens a panel that explains the rating, whose close button shuts it.
class ShiLingTip : public engine::Behaviour {
public:
    engine::Ref<GUIButton> Btn_8;
    engine::Ref<engine::GameObject> Btn_8Panel;
    engine::Ref<GUIButton> Btn_8PanelClose;

    void Fields(engine::FieldVisitor& f) override;

    void ShowPanel();
    void HidePanel();
    bool PanelShowing() const;

protected:
    void Start() override;
};

// The two documents' buttons inside the game: they open the documents in the browser.
class GUIUserAgreementButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class GUIPrivacyPolicyButton : public GUIButton {
public:
    void Click(engine::Vector3 position) override;
};

class UCLauncher;

// The consent check mark: its two looks follow the stored consent.
class UCAgreementToggle : public GUIToggleButton {
public:
    engine::Ref<UCLauncher> launcher;

    void Fields(engine::FieldVisitor& f) override;
    bool Toggled() const override;
    void SetToggled(bool value) override;
};

class UCLauncher : public engine::Behaviour {
public:
    static constexpr const char* ReadPolicyAndTermsStateKey = "ReadPolicyAndTermsState";
    // Channels whose store logs in through its two messengers instead of the plain start button.
    static constexpr std::string_view kMessengerChannels[] = {"TXYYB", "TXQQLLQ", "TXQQGJ", "TXWX"};

    engine::Ref<engine::Camera> guiCamera;
    engine::Ref<engine::TextMesh> BotText;
    engine::Ref<engine::GameObject> StartGameObj;
    engine::Ref<GUIButton> btn_StartGame;
    engine::Ref<GUIButton> btn_WeChat, btn_QQ;
    std::string weChatLoginType = "wechat", qqLoginType = "qq";
    engine::Ref<UCAgreementToggle> tog_CheckMark;
    engine::Ref<AgreementTipsCtrl> tips_ctrl;
    engine::Ref<GUIButton> btn_Terms, btn_Policy;
    engine::Ref<ShiLingTip> ageTip;
    // The store whose channels carry its publication notice in the footer, and the registration line
    // under it, which opens the national site-registration lookup page.
    std::string storeFooterNotice;
    engine::Ref<GUIButton> btn_ICP;
    std::string icpLookupLink;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    // The live start screen, if any.
    static UCLauncher* Instance() { return s_instance.Get(); }

    static bool IsReadPolicyAndTerms();
    static void SetIsReadPolicyAndTerms(bool value);

    void StartGameButtonDelegate();
    void GameButtonDelegate(const std::string& type);
    void OnToggleValueChange(bool value);
    // The documents changed: true withdraws the stored consent.
    void AgreementUpdate(bool value);
    void SetTencentUI(const std::string& channelCode);
    void SetStartGameButtonState(bool state);
    void GameContinue();
    // The documents in the desktop's browser, as the game's own document buttons open them.
    static void TermsLinkButtonDelegate();
    static void PolicyLinkButtonDelegate();
    // The documents in the publisher's page for them; an empty link logs an error and opens nothing.
    void OnTermsClick();
    void OnPolicyClick();
    void ICPWebsiteLink();
    // The channels of the store whose footer carries its publication notice.
    static bool ShowsStoreNotice(std::string_view channelCode);
    // Logins asked for on this screen.
    int LoginsAsked() const { return m_loginsAsked; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UCLauncher> s_instance;
    int m_loginsAsked = 0;

    void Login(std::optional<std::string> type);
    void OpenInSdkPage(const std::string& url, const engine::Ref<GUIButton>& hyperlink);
    void Press(const engine::Vector3& screenPosition, const ShiLingTip* openPanel);
};
