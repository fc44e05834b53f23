#pragma once
// The commentator's manager. The comments arrive with the scoring screens; until then it has none
// to show, count or reload.
#include "engine/Component.h"

class CommentManager : public engine::Behaviour {
public:
    static CommentManager* Instance() { return s_instance.Get(); }

    void HideGUI() {}
    void IncrementRuns() {}
    void ResetComments() {}
    void LoadComments() {}

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<CommentManager> s_instance;
};
