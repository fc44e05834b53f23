// The plain lines set off by dashes or equals signs trace a redeem-code button's click and a code
// sent, by its length only (the game's own trace texts).
#include "publisher/GUIRedeemCode.h"

#include "publisher/KarvexSDKManager.h"

#include "core/BlackCharManager.h"
#include "core/FontUtils.h"
#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "platform/Text.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Utf8.h"
#include "engine/render/MeshRenderer.h"

namespace {

// The start of a text the service wrote that fits the tip line, control characters left out.
std::string TipFromService(const std::string& text, size_t maxUnits) {
    // Invalid bytes and control characters are dropped without using up any of maxUnits.
    std::string kept;
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const engine::Utf8Char c = engine::DecodeUtf8(text, i);
        if (c.valid && c.code >= 0x20 && c.code != 0x7f) {
            // Stopping here, not skipping, keeps the result a true beginning of the text, and a
            // character of two units is never halved. With a limit of 3, two letters and an emoji
            // give 1 + 1 + 2 = 4, so only the letters are kept.
            if (units + engine::Utf16Units(c) > maxUnits) break;
            units += engine::Utf16Units(c);
            kept.append(text, i, c.bytes);
        }
        i += c.bytes;
    }
    return kept;
}

// The animator is looked up on the component's own object. Null means the panel has none, and
// callers then go by the object's active state. The const_cast lets const callers use the lookup.
GUITransitionAnimator* PanelOf(const engine::Component& c) {
    return const_cast<engine::GameObject&>(c.gameObject()).GetComponent<GUITransitionAnimator>();
}

}  // namespace

// ---------------------------------------------------------------- the panel

void GUIRedeemCode::Fields(engine::FieldVisitor& f) {
    f("inputCodeText", inputCodeText);
    f("tipsText", tipsText);
    f("inputCodePrompt", inputCodePrompt);
    f("closeButton", closeButton);
    f("blinkDuration", blinkDuration);
}

// At zero or below, the timer would run out on each Update and the cursor would flip every frame.
void GUIRedeemCode::Validate(engine::FieldErrors& e) const { e.Require(blinkDuration > 0.f, "blinkDuration", "must be above 0"); }

void GUIRedeemCode::Awake() {
    // The newest panel takes the slot, and OnDestroy clears it only if it still points to the
    // panel being destroyed.
    s_instance = engine::Ref<GUIRedeemCode>(this);
    if (auto* b = closeButton.Get()) {
        // Handlers already on the button are dropped, so a click runs Hide alone.
        b->OnClick.Clear();
        b->OnClick.Add(this, [this] { Hide(); });
    }
}

void GUIRedeemCode::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void GUIRedeemCode::Start() {
    // With the switch off the panel is never seen.
    if (!KarvexSDKManager::IsOpenRedeemCode()) gameObject().SetActive(false);
}

// Enabling the object starts a fresh entry with no code and no tip. The cursor is switched off
// before SetInputCode, which redraws the line and would otherwise still append it.
void GUIRedeemCode::OnEnable() {
    m_blinkTimer = blinkDuration;
    m_blinkOn = false;
    SetTip(std::string());
    SetInputCode(std::nullopt);
}

// Being active is not enough when there is an animator: a panel that has slid out may still be
// active, so the animator decides.
bool GUIRedeemCode::Showing() {
    GUIRedeemCode* panel = Instance();
    if (!panel || !panel->gameObject().activeInHierarchy()) return false;
    GUITransitionAnimator* animator = PanelOf(*panel);
    return !animator || animator->IsShowing();
}

void GUIRedeemCode::Show() {
    if (!KarvexSDKManager::IsOpenRedeemCode()) return;
    if (GUITransitionAnimator* animator = PanelOf(*this))
        animator->Show();
    else
        gameObject().SetActive(true);
}

void GUIRedeemCode::Hide() {
    if (GUITransitionAnimator* animator = PanelOf(*this)) {
        if (animator->IsShowing()) animator->Hide();
    } else {
        gameObject().SetActive(false);
    }
}

// This form is for display; exchange sends m_inputCode itself, without the replacement. No code
// stays nullopt and does not become an empty text.
std::optional<std::string> GUIRedeemCode::InputCode() const {
    if (!m_inputCode) return std::nullopt;
    return BlackCharManager::FixBlackChar(*m_inputCode);
}

void GUIRedeemCode::SetInputCode(std::optional<std::string> code) {
    m_inputCode = std::move(code);
    ShowCode();
    // The prompt stands for both no code and an empty one.
    if (auto* prompt = inputCodePrompt.Get()) prompt->SetActive(!m_inputCode || m_inputCode->empty());
}

std::string GUIRedeemCode::Tip() const {
    const engine::TextMesh* tip = tipsText.Get();
    return tip ? tip->text : std::string();
}

void GUIRedeemCode::SetTip(const std::string& text) {
    if (auto* tip = tipsText.Get()) tip->text = text;
}

// The cursor is added to the drawn text only and never enters m_inputCode: AB12 is drawn as AB12_
// while the blink is on.
void GUIRedeemCode::ShowCode() {
    if (auto* text = inputCodeText.Get()) text->text = InputCode().value_or(std::string()) + (m_blinkOn ? "_" : "");
}

void GUIRedeemCode::Update() {
    m_blinkTimer -= engine::Time::deltaTime();
    if (m_blinkTimer > 0.f) return;
    m_blinkTimer = blinkDuration;
    m_blinkOn = !m_blinkOn;
    ShowCode();
}

// The checks run from the nearest cause outward: no code, no bridge, no network. Each sets its own
// tip and returns before a request is made. The answer comes later through OnExchangeCallback, so
// the tip is not changed here once the request is sent.
void GUIRedeemCode::exchange() {
    if (!m_inputCode) {
        SetTip(kTipNoCode);
        return;
    }
    KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    if (!bridge) {
        engine::Debug::LogWarning("GUIRedeemCode: no publisher bridge runs; the code cannot be verified");
        SetTip(kTipFailed);
        return;
    }
    if (!bridge->NetworkReachable()) {
        SetTip(kTipNoNetwork);
        return;
    }
    engine::Debug::Log("ExchangeScreen exchange");
    engine::Ref<GUIRedeemCode> self(this);
    // A newer request replaces this callback; a panel gone by the answer hears nothing.
    bridge->VerifyActivationCode(*m_inputCode, [self](const platform::PublisherSdk::RedeemResult& result) {
        if (GUIRedeemCode* panel = self.Get()) panel->OnExchangeCallback(result);
    });
}

// Three outcomes: no result at all, result code 1 with rewards to hand out, and any other code,
// which shows the service's message.
void GUIRedeemCode::OnExchangeCallback(const std::optional<platform::PublisherSdk::RedeemResult>& result) {
    if (!result) {
        SetTip(kTipFailed);
        return;
    }
    if (result->resultCode == 1) {
        ItemManager* items = ItemManager::Instance();
        // An accepted code with no rewards, or with no item manager, starts as false and so ends
        // in kTipPartly, not in kTipSuccess.
        bool allGranted = !result->rewards.empty() && items;
        for (const auto& [name, value] : result->rewards) {
            // A value that is no number counts as 0 and is still passed on; RedeemCodeAddItem's
            // answer decides whether it was granted.
            const int count = platform::Text::ParseInt(value).value_or(0);
            engine::Debug::LogF("goodName:{},  value:{}", name, count);
            const bool granted = items && items->RedeemCodeAddItem(name, count);
            if (!granted) engine::Debug::LogWarningF("GUIRedeemCode: the redeem reward {} could not be granted", name);
            // One refusal does not stop the loop. If the second of three rewards fails, the first
            // and third are still handed out and the tip is kTipPartly.
            allGranted = allGranted && granted;
        }
        SetTip(allGranted ? kTipSuccess : kTipPartly);
    } else {
        const std::string tip = TipFromService(result->errorMessage, kMaxTipUnits);
        // A message that is empty, or has nothing left after the filter, falls back to kTipFailed
        // so the player still gets an answer.
        SetTip(tip.empty() ? std::string(kTipFailed) : tip);
    }
    // Both texts go through the same filter, so line breaks from the service cannot split the log
    // entry, and each is cut at 200 units.
    engine::Debug::Log("rewardDes:" + TipFromService(result->rewardDescription, 200) +
                       ", errorMsg:" + TipFromService(result->errorMessage, 200));
}

// ---------------------------------------------------------------- the input field

void GUIRedeemCodeInput::Fields(engine::FieldVisitor& f) {
    // The base call registers the inherited button fields; without it only redeemCode would be
    // visited.
    GUIButton::Fields(f);
    f("redeemCode", redeemCode);
}

void GUIRedeemCodeInput::Start() {
    // The field writes in the current language's font, and only what that font can draw is typed.
    GUIRedeemCode* panel = redeemCode.Get();
    if (engine::TextMesh* text = panel ? panel->inputCodeText.Get() : nullptr)
        if (Locale* locale = LocaleManager::Current())
            locale->ApplyFontSubstitution(*text, text->GetComponent<engine::MeshRenderer>());
}

// Null when the panel or its text is not set, or when the text has no current font.
const engine::Font* GUIRedeemCodeInput::Font() const {
    const GUIRedeemCode* panel = redeemCode.Get();
    const engine::TextMesh* text = panel ? panel->inputCodeText.Get() : nullptr;
    return text ? text->CurrentFont() : nullptr;
}

void GUIRedeemCodeInput::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    GUIRedeemCode* panel = redeemCode.Get();
    // The keyboard starts from the code as typed, so that editing it changes only what the player touches.
    const std::string typed = panel ? panel->TypedCode().value_or(std::string()) : std::string();
    m_keyboard = engine::TouchScreenKeyboard::Open(typed, engine::TouchScreenKeyboardType::URL, false, false, false, false, "");
}

void GUIRedeemCodeInput::Finish() {
    if (m_keyboard) m_keyboard->SetActive(false);
    m_keyboard.reset();
}

// The keyboard is closed with the field, or it would stay up with no Update to read it.
void GUIRedeemCodeInput::OnDisable() {
    Finish();
    GUIButton::OnDisable();
}

void GUIRedeemCodeInput::Update() {
    if (!m_keyboard) return;
    const std::string typed = m_keyboard->text();
    const std::string drawable = FontUtils::DrawableOnly(typed, Font());
    // The text is written back only when something was filtered out, so ordinary typing does not
    // reset the keyboard's text every frame.
    if (drawable != typed) m_keyboard->SetText(drawable);
    if (GUIRedeemCode* panel = redeemCode.Get()) panel->SetInputCode(drawable);
    // The keyboard is let go after its text went to the panel, so the last characters typed before
    // it closed are kept.
    if (m_keyboard->done() || !m_keyboard->active()) m_keyboard.reset();
}

// ---------------------------------------------------------------- the buttons

void GUIRedeemCodeButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("_redeemCode", _redeemCode);
}

void GUIRedeemCodeButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    GUIRedeemCode* panel = _redeemCode.Get();
    if (!panel) return;
    // A redeem code is a voucher: the log says only that one was sent.
    const size_t length = panel->TypedCode() ? platform::Text::Utf16Length(*panel->TypedCode()) : 0;
    // The length is counted in UTF-16 units and is 0 when nothing has been typed.
    engine::Debug::LogF("==================================：a code of {} characters", length);
    panel->exchange();
}

void GUIduihuanButton::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("redeemCode", redeemCode);
}

// The opening button follows the same switch as the panel, and Show tests it again for a switch
// that changes after this.
void GUIduihuanButton::Start() {
    if (!KarvexSDKManager::IsOpenRedeemCode()) gameObject().SetActive(false);
}

void GUIduihuanButton::Click(engine::Vector3 position) {
    const SkiGameManager* gm = SkiGameManager::Instance();
    // While the manager reports either state the click is swallowed whole, the base button's own
    // handling included.
    if (gm && (gm->panduanPingbi() || gm->menuBar())) return;
    GUIButton::Click(position);
    engine::Debug::Log("---------GUIduihuanButton Click");
    // A panel wired in the scene wins; otherwise the registered instance is opened, and with
    // neither the click opens nothing.
    GUIRedeemCode* panel = redeemCode.Get() ? redeemCode.Get() : GUIRedeemCode::Instance();
    if (panel) panel->Show();
}
