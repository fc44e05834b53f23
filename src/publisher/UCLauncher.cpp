/*
 * Runs the start screen: it turns touches and keys into clicks on a few controls and lets a login
 * through only once consent is stored. The stored preference is the single source of truth for
 * that consent. The check mark writes it through OnToggleValueChange and reads it back when it
 * redraws, and Login tests it at every request. Without consent, Login raises the toast, whose
 * phases advance in FixedUpdate, and asks the bridge for nothing. Document links come from the
 * bridge too, and open in its page from this screen or in the browser from the in-game buttons.
 */
#include "publisher/UCLauncher.h"

#include "publisher/KarvexSDKManager.h"

#include "core/SkiGameManager.h"
#include "platform/PlayerPrefs.h"
#include "platform/UrlOpener.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <initializer_list>

// ---------------------------------------------------------------- the reminder toast

void AgreementTipsCtrl::Fields(engine::FieldVisitor& f) {
    f("positionSpeed", positionSpeed);
    f("groupSpeed", groupSpeed);
    f("desLocation", desLocation);
    f("holdFor", holdFor);
    f("_group", _group);
}

// The name registered here has to match the string given to Invoke and CancelInvoke below, since
// the delayed call is looked up by it.
void AgreementTipsCtrl::Methods(engine::MethodTable& m) { m("StartHideInvoke", &AgreementTipsCtrl::StartHideInvoke); }

void AgreementTipsCtrl::Awake() { KeepRest(); }

// The toast rests where the scene placed it; it may be asked to hide before it first woke.
void AgreementTipsCtrl::KeepRest() {
    // Runs once, from whichever of Awake, Show or Hide comes first. A second run could take a
    // half-risen position as the rest position and stop a showing already under way.
    if (m_restKept) return;
    m_restKept = true;
    srcPosition = desPosition = transform().localPosition();
    isStartShow = isStartHide = false;
    SetOpacity(0.f);
}

void AgreementTipsCtrl::SetOpacity(float opacity) {
    // Steps may overshoot either end, so the value is clamped here and callers can add or subtract
    // groupSpeed freely.
    m_opacity = std::clamp(opacity, 0.f, 1.f);
    for (const auto& ref : _group) {
        engine::Renderer* r = ref.Get();
        if (!r) continue;
        if (auto* text = dynamic_cast<engine::TextMesh*>(r)) {
            text->color.a = m_opacity;
        } else if (const auto& m = r->material()) {
            // The colour is read back first so that only its alpha changes and the tint stays as
            // it was.
            engine::Color c = m->GetColor("_Color");
            c.a = m_opacity;
            m->SetColor("_Color", c);
        }
    }
}

void AgreementTipsCtrl::Show() {
    KeepRest();
    // A toast already on screen is left to finish its run, so repeated presses of Start neither
    // restart it nor prolong it.
    if (gameObject().activeSelf()) return;
    gameObject().SetActive(true);
    isStartShow = true;
}

void AgreementTipsCtrl::Hide() {
    KeepRest();
    isStartShow = isStartHide = false;
    // A call left pending would set isStartHide during the next showing, and that toast would
    // begin to fade as soon as it had risen, without its hold.
    CancelInvoke("StartHideInvoke");
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    transform().SetLocalPosition(srcPosition);
    desPosition = srcPosition;
    SetOpacity(0.f);
}

void AgreementTipsCtrl::StartHideInvoke() { isStartHide = true; }

void AgreementTipsCtrl::FixedUpdate() {
    if (isStartShow) {
        // With the default values the toast rises 0.05 a step, so it needs about 40 steps to climb
        // 2 units, while its opacity is full after about 20. The position ends the phase, not the
        // opacity, so positionSpeed must be above zero.
        desPosition.y += positionSpeed;
        SetOpacity(m_opacity + groupSpeed);
        transform().SetLocalPosition(desPosition);
        if (desPosition.y >= srcPosition.y + desLocation) {
            SetOpacity(1.f);
            isStartShow = false;
            CancelInvoke("StartHideInvoke");
            // Between the phases both flags are false and FixedUpdate does nothing until the
            // delayed call sets isStartHide.
            Invoke("StartHideInvoke", holdFor);
        }
    } else if (isStartHide) {
        desPosition.y += positionSpeed;
        SetOpacity(m_opacity - groupSpeed);
        transform().SetLocalPosition(desPosition);
        // The limit is measured from the rest position: a toast that stopped at 2 units climbs on
        // to 4. Hide then clears the flags and puts it back for the next Show.
        if (desPosition.y >= srcPosition.y + 2.f * desLocation) Hide();
    }
}

// ---------------------------------------------------------------- the age-rating badge

void ShiLingTip::Fields(engine::FieldVisitor& f) {
    f("Btn_8", Btn_8);
    f("Btn_8Panel", Btn_8Panel);
    f("Btn_8PanelClose", Btn_8PanelClose);
}

void ShiLingTip::Start() {
    HidePanel();
    if (GUIButton* b = Btn_8.Get()) b->OnClick.Add(this, &ShiLingTip::ShowPanel);
    if (GUIButton* b = Btn_8PanelClose.Get()) b->OnClick.Add(this, &ShiLingTip::HidePanel);
}

void ShiLingTip::ShowPanel() {
    if (engine::GameObject* panel = Btn_8Panel.Get()) panel->SetActive(true);
}

void ShiLingTip::HidePanel() {
    if (engine::GameObject* panel = Btn_8Panel.Get()) panel->SetActive(false);
}

bool ShiLingTip::PanelShowing() const {
    const engine::GameObject* panel = Btn_8Panel.Get();
    // Tests the whole hierarchy, so a panel switched on under an inactive parent counts as closed
    // and does not hold back the screen's other controls.
    return panel && panel->activeInHierarchy();
}

// ---------------------------------------------------------------- the documents inside the game

void GUIUserAgreementButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("GUIUserAgreementButton: the user agreement");
    UCLauncher::TermsLinkButtonDelegate();
}

void GUIPrivacyPolicyButton::Click(engine::Vector3 position) {
    GUIButton::Click(position);
    engine::Debug::Log("GUIPrivacyPolicyButton: the privacy policy");
    UCLauncher::PolicyLinkButtonDelegate();
}

// ---------------------------------------------------------------- the check mark

void UCAgreementToggle::Fields(engine::FieldVisitor& f) {
    GUIToggleButton::Fields(f);
    f("launcher", launcher);
}

// The mark keeps no state of its own, so it cannot disagree with what Login tests.
bool UCAgreementToggle::Toggled() const { return UCLauncher::IsReadPolicyAndTerms(); }

void UCAgreementToggle::SetToggled(bool value) {
    // Only the launcher stores the value and redraws the mark; with no launcher linked, the
    // consent stays unchanged.
    if (UCLauncher* l = launcher.Get()) l->OnToggleValueChange(value);
}

// ---------------------------------------------------------------- the screen

void UCLauncher::Fields(engine::FieldVisitor& f) {
    f("guiCamera", guiCamera);
    f("BotText", BotText);
    f("StartGameObj", StartGameObj);
    f("btn_StartGame", btn_StartGame);
    f("btn_WeChat", btn_WeChat);
    f("btn_QQ", btn_QQ);
    f("weChatLoginType", weChatLoginType);
    f("qqLoginType", qqLoginType);
    f("tog_CheckMark", tog_CheckMark);
    f("tips_ctrl", tips_ctrl);
    f("btn_Terms", btn_Terms);
    f("btn_Policy", btn_Policy);
    f("ageTip", ageTip);
    f("storeFooterNotice", storeFooterNotice);
    f("btn_ICP", btn_ICP);
    f("icpLookupLink", icpLookupLink);
}

void UCLauncher::Methods(engine::MethodTable& m) { m("GameContinue", &UCLauncher::GameContinue); }

// A device that has never stored an answer reads 0, which counts as no consent.
bool UCLauncher::IsReadPolicyAndTerms() { return platform::PlayerPrefs::GetInt(ReadPolicyAndTermsStateKey, 0) != 0; }

void UCLauncher::SetIsReadPolicyAndTerms(bool value) {
    platform::PlayerPrefs::SetInt(ReadPolicyAndTermsStateKey, value ? 1 : 0);
    platform::PlayerPrefs::Save();
}

void UCLauncher::Awake() {
    // The first screen to wake keeps the slot, and OnDestroy empties it only for that same screen,
    // so a second one going away does not unregister the first.
    if (!s_instance) s_instance = this;
    if (GUIButton* b = btn_StartGame.Get()) b->OnClick.Add(this, &UCLauncher::StartGameButtonDelegate);
    // The lambda reads the login type at the click, so a value changed after Awake is still the
    // one sent.
    if (GUIButton* b = btn_WeChat.Get()) b->OnClick.Add(this, [this] { GameButtonDelegate(weChatLoginType); });
    if (GUIButton* b = btn_QQ.Get()) b->OnClick.Add(this, [this] { GameButtonDelegate(qqLoginType); });
    if (GUIButton* b = btn_Terms.Get()) b->OnClick.Add(this, &UCLauncher::OnTermsClick);
    if (GUIButton* b = btn_Policy.Get()) b->OnClick.Add(this, &UCLauncher::OnPolicyClick);
    if (GUIButton* b = btn_ICP.Get()) b->OnClick.Add(this, &UCLauncher::ICPWebsiteLink);
}

void UCLauncher::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void UCLauncher::Start() {
    if (AgreementTipsCtrl* tips = tips_ctrl.Get()) tips->Hide();
    engine::Time::SetTimeScale(1.f);
    if (UCAgreementToggle* toggle = tog_CheckMark.Get()) toggle->UpdateToggled();
    // Passes the stored value through the same path as a tap: it is written back unchanged and the
    // mark is redrawn to match.
    OnToggleValueChange(IsReadPolicyAndTerms());
    const std::string channel = KarvexSDKManager::getChannelName();
    engine::Debug::LogF("UCLauncher: channel {}", channel);
    SetTencentUI(channel);
    const bool notice = ShowsStoreNotice(channel);
    // On other channels the footer keeps whatever text the scene gave it, and the registration
    // button below is hidden.
    if (notice)
        if (engine::TextMesh* footer = BotText.Get()) footer->text = storeFooterNotice;
    if (GUIButton* b = btn_ICP.Get()) b->gameObject().SetActive(notice);
}

// The comparison is exact, including case: "HW" matches and "hw" does not.
bool UCLauncher::ShowsStoreNotice(std::string_view channelCode) { return channelCode == "HW" || channelCode == "Honor"; }

// Every login control ends here. The plain start button passes no type, while a messenger button
// passes its own, such as "wechat".
void UCLauncher::Login(std::optional<std::string> type) {
    if (!IsReadPolicyAndTerms()) {
        if (AgreementTipsCtrl* tips = tips_ctrl.Get()) tips->Show();
        return;
    }
    KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    if (!bridge) {
        engine::Debug::LogError("UCLauncher: the start scene has no publisher bridge");
        return;
    }
    // Counts requests handed to the bridge, whatever their outcome; those refused for lack of
    // consent or of a bridge are not included.
    ++m_loginsAsked;
    bridge->Login(std::move(type));
}

void UCLauncher::StartGameButtonDelegate() { Login(std::nullopt); }

void UCLauncher::GameButtonDelegate(const std::string& type) { Login(type); }

void UCLauncher::OnToggleValueChange(bool value) {
    // The consent has to be stored before UpdateToggled below, because the mark's Toggled reads
    // the stored value.
    SetIsReadPolicyAndTerms(value);
    if (value)
        if (AgreementTipsCtrl* tips = tips_ctrl.Get()) tips->Hide();
    if (UCAgreementToggle* toggle = tog_CheckMark.Get()) toggle->UpdateToggled();
}

void UCLauncher::AgreementUpdate(bool value) {
    // With false nothing is withdrawn and the screen is only brought in line with the stored
    // consent.
    if (value) SetIsReadPolicyAndTerms(false);
    OnToggleValueChange(IsReadPolicyAndTerms());
}

void UCLauncher::SetTencentUI(const std::string& channelCode) {
    // The two sets of buttons exclude each other: "TXWX" shows both messengers and hides the start
    // button, and a code outside the list does the reverse.
    const bool messengers = std::find(std::begin(kMessengerChannels), std::end(kMessengerChannels), channelCode) !=
                            std::end(kMessengerChannels);
    if (GUIButton* b = btn_WeChat.Get()) b->gameObject().SetActive(messengers);
    if (GUIButton* b = btn_QQ.Get()) b->gameObject().SetActive(messengers);
    if (GUIButton* b = btn_StartGame.Get()) b->gameObject().SetActive(!messengers);
}

void UCLauncher::SetStartGameButtonState(bool state) {
    if (engine::GameObject* go = StartGameObj.Get()) go->SetActive(state);
}

void UCLauncher::GameContinue() { engine::World::Get().LoadScene(1); }

// The bridge hands out only web links; the opener refuses anything else as well.
void UCLauncher::OpenInSdkPage(const std::string& url, const engine::Ref<GUIButton>& hyperlink) {
    // The link is also empty when the caller found no bridge, so both cases end in this one error.
    if (url.empty()) {
        const GUIButton* b = hyperlink.Get();
        engine::Debug::LogErrorF("URL adress on hyperlink {} is nor assigned", b ? b->gameObject().name() : gameObject().name());
        return;
    }
    if (KarvexSDKManager* bridge = KarvexSDKManager::Instance()) bridge->OpenWebPage(url);
}

void UCLauncher::OnTermsClick() {
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    OpenInSdkPage(bridge ? bridge->GetTermsLink() : std::string(), btn_Terms);
}

void UCLauncher::OnPolicyClick() {
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    OpenInSdkPage(bridge ? bridge->GetPolicyLink() : std::string(), btn_Policy);
}

void UCLauncher::ICPWebsiteLink() { platform::UrlOpener::Open(icpLookupLink); }

// Static, like its companion below, so the in-game document buttons work in scenes that have no
// start screen.
void UCLauncher::TermsLinkButtonDelegate() {
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    platform::UrlOpener::Open(bridge ? bridge->GetTermsLink() : std::string());
}

void UCLauncher::PolicyLinkButtonDelegate() {
    const KarvexSDKManager* bridge = KarvexSDKManager::Instance();
    platform::UrlOpener::Open(bridge ? bridge->GetPolicyLink() : std::string());
}

// ---------------------------------------------------------------- touches

void UCLauncher::Update() {
    ShiLingTip* age = ageTip.Get();
    const bool agePanel = age && age->PanelShowing();
    // The open panel is tested first and the method returns, so one press of the back key closes
    // the panel without also leaving the game.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && agePanel) {
        age->HidePanel();
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        engine::Debug::Log("UCLauncher: the back key leaves the game");
        engine::Application::Quit();
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Return) && !agePanel) StartGameButtonDelegate();
    for (int i = 0, n = engine::Input::touchCount(); i < n; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.phase == engine::TouchPhase::Began) {
            // Only the start of a touch counts, so a finger held down does not click again on
            // later frames.
            Press(engine::Vector3(touch.position.x, touch.position.y, 0.f), agePanel ? age : nullptr);
            return;  // one press a frame, as in the game
        }
    }
}

// The nearest active control under the press gets the click; the open rating panel takes every
// press, so only its close button answers.
void UCLauncher::Press(const engine::Vector3& screenPosition, const ShiLingTip* openPanel) {
    engine::Camera* camera = guiCamera.Get();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(screenPosition);
    const ShiLingTip* age = ageTip.Get();
    const std::initializer_list<GUIButton*> screen = {static_cast<GUIButton*>(tog_CheckMark.Get()),
                                                      btn_StartGame.Get(), btn_WeChat.Get(), btn_QQ.Get(),
                                                      btn_Terms.Get(), btn_Policy.Get(), btn_ICP.Get(),
                                                      age ? age->Btn_8.Get() : nullptr};
    const std::initializer_list<GUIButton*> panel = {openPanel ? openPanel->Btn_8PanelClose.Get() : nullptr};
    GUIButton* hit = nullptr;
    // Unlinked controls are null entries in these lists and are skipped, as are disabled or hidden
    // ones, such as the login buttons SetTencentUI switched off.
    for (GUIButton* b : openPanel ? panel : screen) {
        if (!b || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
        float distance = 0.f;
        if (!SkiGameManager::TestButtonCollision(ray, *b, *camera, distance)) continue;
        // The smaller z wins: of two buttons at 5 and 2, the one at 2 is clicked. At equal z the
        // one earlier in the list stays.
        if (!hit || hit->transform().position().z > b->transform().position().z) hit = b;
    }
    if (hit) hit->Click(camera->ScreenToWorldPoint(screenPosition));
}
