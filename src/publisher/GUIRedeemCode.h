#pragma once
// The redeem-code panel: an input field that opens the on-screen keyboard, a tip line and a redeem
// button. A typed code keeps only the characters the field's font can draw; it is shown through the
// word filter but sent to the publisher's redeem service exactly as typed (a filter must not turn a
// valid code into asterisks), and it is never written to the log. The service answers with rewards by
// name, each granted through the item manager's redeem grant. The panel is there only while the
// online switch "ISOPENREDEEMCODE" is on.
#include "gui/GUIButton.h"
#include "gui/GUITransitionAnimator.h"

#include "platform/PublisherSdk.h"

#include "engine/GameObject.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <optional>
#include <string>

class GUIRedeemCode : public engine::Behaviour {
public:
    static constexpr const char* kTipNoCode = "请输入正确的兑换码！";
    static constexpr const char* kTipNoNetwork = "网络不可用！";
    static constexpr const char* kTipFailed = "兑换失败";
    static constexpr const char* kTipSuccess = "兑换成功！";
    // The service took the code but a reward it named is not one this game can grant.
    static constexpr const char* kTipPartly = "兑换成功，但有奖励无法发放";
    // The longest tip line the service's own error text may fill.
    static constexpr size_t kMaxTipUnits = 40;

    engine::Ref<engine::TextMesh> inputCodeText;
    engine::Ref<engine::TextMesh> tipsText;
    engine::Ref<engine::GameObject> inputCodePrompt;
    engine::Ref<GUIButton> closeButton;
    float blinkDuration = 0.75f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static GUIRedeemCode* Instance() { return s_instance.Get(); }
    // The panel is up.
    static bool Showing();

    // The code as the player sees it (through the word filter); none while nothing was typed.
    std::optional<std::string> InputCode() const;
    void SetInputCode(std::optional<std::string> code);
    // The code as typed, which the service verifies.
    const std::optional<std::string>& TypedCode() const { return m_inputCode; }
    std::string Tip() const;

    void Show();
    void Hide();
    // Sends the typed code to the redeem service, or says on the tip line why not.
    void exchange();
    void OnExchangeCallback(const std::optional<platform::PublisherSdk::RedeemResult>& result);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GUIRedeemCode> s_instance;
    std::optional<std::string> m_inputCode;
    float m_blinkTimer = 0.f;
    bool m_blinkOn = false;

    void SetTip(const std::string& text);
    void ShowCode();
};

// The input field: a press opens the on-screen keyboard on the code typed so far.
class GUIRedeemCodeInput : public GUIButton {
public:
    engine::Ref<GUIRedeemCode> redeemCode;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
    void Finish();
    engine::TouchScreenKeyboard* Keyboard() const { return m_keyboard.get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::TouchScreenKeyboard> m_keyboard;
    const engine::Font* Font() const;
};

class GUIRedeemCodeButton : public GUIButton {
public:
    engine::Ref<GUIRedeemCode> _redeemCode;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;
};

// The title's redeem button: opens the redeem-code panel. It is not there while the switch is off.
class GUIduihuanButton : public GUIButton {
public:
    engine::Ref<GUIRedeemCode> redeemCode;

    void Fields(engine::FieldVisitor& f) override;
    void Click(engine::Vector3 position) override;

protected:
    void Start() override;
};
