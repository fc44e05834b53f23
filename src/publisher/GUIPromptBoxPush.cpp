/*
 * Fills a toast with texts, slides it in and takes it away again. ShowVideoToast has the game
 * manager bring up the panel, finds the toast inside and passes the texts on. Both show methods
 * write or clear all five text fields before Open, so no line of an earlier toast remains. The
 * button and the timer in Update end in the same closeCallBack, and the static m_isShowing flag
 * tells Update whether to count.
 */
#include "publisher/GUIPromptBoxPush.h"

#include "core/LocaleManager.h"
#include "core/SkiGameManager.h"

#include "engine/Log.h"

#include "engine/Time.h"

void GUIPromptBoxPush::Fields(engine::FieldVisitor& f) {
    f("getButton", getButton);
    f("PromptImage", PromptImage);
    f("guiLoginAnimator", guiLoginAnimator);
    f("lockobj", lockobj);
    f("titleInfo", titleInfo);
    f("promptInfo", promptInfo);
    f("promptInfo2", promptInfo2);
    f("promptInfo3", promptInfo3);
    f("promptInfo4", promptInfo4);
    f("goodInfoMat", goodInfoMat);
    f("badInfoMat", badInfoMat);
}

void GUIPromptBoxPush::Awake() {
    if (auto* button = getButton.Get()) button->OnClick.Add(this, &GUIPromptBoxPush::closeCallBack);
}

// The flag is static and outlives the object; left set, it would tell the next toast that it is
// already showing.
void GUIPromptBoxPush::OnDestroy() { m_isShowing = false; }

// A missing image or material leaves the look as it was.
void GUIPromptBoxPush::SetLook(bool good) {
    if (auto* image = PromptImage.Get())
        if (auto material = (good ? goodInfoMat : badInfoMat).Get()) image->SetMaterial(material);
}

void GUIPromptBoxPush::viedoCallBackShow(const std::string& title, const std::string& line1, const std::string& line2) {
    SetLook(title == "GOOD_NEWS");
    if (auto* t = titleInfo.Get()) t->text = title;
    if (auto* t = promptInfo.Get()) t->text = line1;
    if (auto* t = promptInfo2.Get()) t->text = line2;
    if (auto* t = promptInfo3.Get()) t->text.clear();
    if (auto* t = promptInfo4.Get()) t->text.clear();
    Open();
}

// The lines skip a field: line2 goes to promptInfo3 and line3 to promptInfo4, while promptInfo2 is
// blanked.
void GUIPromptBoxPush::ConcernCallBackShow(const std::string& titleKey, const std::string& line1,
                                           const std::string& line2, const std::string& line3) {
    SetLook(true);
    if (auto* t = titleInfo.Get()) t->text = LocaleManager::Text(titleKey);
    if (auto* t = promptInfo.Get()) t->text = line1;
    if (auto* t = promptInfo2.Get()) t->text.clear();
    if (auto* t = promptInfo3.Get()) t->text = line2;
    if (auto* t = promptInfo4.Get()) t->text = line3;
    Open();
}

void GUIPromptBoxPush::Open() {
    m_isShowing = true;
    if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
    if (auto* lock = lockobj.Get(); lock && !lock->activeSelf()) lock->SetActive(true);
    if (auto* animator = guiLoginAnimator.Get()) animator->Show();
}

void GUIPromptBoxPush::closeCallBack() {
    m_isShowing = false;
    if (auto* animator = guiLoginAnimator.Get()) animator->Hide();
}

void GUIPromptBoxPush::Update() {
    if (!m_isShowing) return;
    delay += engine::Time::deltaTime();
    if (delay <= kShowSeconds) return;
    closeCallBack();
    delay = 0.f;
}

void GUIPromptBoxPush::ShowVideoToast(const std::string& title, const std::string& line1, const std::string& line2) {
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    // This has to come before the panel is read, because the manager may load it only now.
    gm->SetShowPromptBoxPushPanel(true);
    engine::GameObject* panel = gm->GUIPromptBoxPushPanel.Get();
    GUIPromptBoxPush* toast = panel ? panel->GetComponentInChildren<GUIPromptBoxPush>(true) : nullptr;
    if (!toast) {
        engine::Debug::LogError("GUIPromptBoxPush: the toast panel has no toast; \"" + line1 + "\" is not shown");
        return;
    }
    toast->viedoCallBackShow(title, line1, line2);
}
