#pragma once
// The commentator's manager. The comments arrive with the scoring screens; until then it has none
// to show, hide or count (the links that would reach it stay unfilled).
#include "engine/Component.h"

class CommentManager : public engine::Behaviour {
public:
    static CommentManager* Instance() { return s_instance.Get(); }

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<CommentManager> s_instance;
};
