/*
 * Turns the templates that may speak into live copies under this object and removes each copy once
 * it completes. Templates hold the settings and are never shown themselves; Comment::Complete
 * calls back into OnComplete to retire the copy.
 */
#include "scoring/CommentManager.h"

#include "core/ManagerLinks.h"
#include "scoring/Comment.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>

void CommentManager::Fields(engine::FieldVisitor& f) { f("comments", comments); }

void CommentManager::LoadComments() {
    auto live = [this](const std::string& id) {
        return std::any_of(m_activeComments.begin(), m_activeComments.end(),
                           [&](const engine::Ref<Comment>& c) { return c && c->id == id; });
    };
    for (const auto& ref : comments) {
        const Comment* prefab = ref.Get();
        // The id check keeps a waiting copy from being doubled on a later load, and also stops two
        // templates with the same id from both going live.
        if (!prefab || !prefab->CanActivate() || live(prefab->id)) continue;
        engine::GameObject* made = engine::Instantiate(prefab->gameObject(), &transform());
        if (Comment* comment = made ? made->GetComponent<Comment>() : nullptr) m_activeComments.emplace_back(comment);
    }
}

void CommentManager::OnComplete(Comment& comment) {
    std::erase_if(m_activeComments, [&](const engine::Ref<Comment>& c) { return !c || c.Get() == &comment; });
    // Out of play at once, so it cannot speak twice before the end of the frame takes it.
    comment.gameObject().SetActive(false);
    engine::Destroy(&comment.gameObject());
}

void CommentManager::IncrementRuns() {
    for (const auto& ref : comments)
        if (Comment* prefab = ref.Get()) prefab->IncrementRuns();
    // Loading comes after the countdown, so a counter that drops from 1 to 0 makes its comment
    // available in this same call.
    LoadComments();
}

void CommentManager::HideGUI() { ManagerLinks::Get().screens.hideCommentatorWindow(); }

void CommentManager::ResetComments() {
    for (const auto& ref : comments)
        if (Comment* prefab = ref.Get()) prefab->Reset();
}

void CommentManager::ShowMessage(const CommentatorMessage& message) {
    ManagerLinks::Get().screens.showCommentatorMessage(message);
}
