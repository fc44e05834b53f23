#pragma once
// The commentator's manager: keeps live the comments that may speak now (not resting, not above their
// rank level), retires each once it has spoken, and counts the runs that wake resting ones.
#include "core/CommentatorMessage.h"

#include "engine/Component.h"

#include <vector>

class Comment;

class CommentManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<Comment>> comments;  // the templates

    void Fields(engine::FieldVisitor& f) override;

    static CommentManager* Instance() { return s_instance.Get(); }

    void LoadComments();
    void OnComplete(Comment& comment);
    // A run ended: every template rests one run less, and those awake are loaded.
    void IncrementRuns();
    void HideGUI();
    void ResetComments();
    void ShowMessage(const CommentatorMessage& message);
    const std::vector<engine::Ref<Comment>>& ActiveComments() const { return m_activeComments; }

protected:
    void Awake() override { s_instance = this; }
    void Start() override { LoadComments(); }
    void OnDestroy() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<CommentManager> s_instance;
    std::vector<engine::Ref<Comment>> m_activeComments;
};
