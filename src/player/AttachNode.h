#pragma once
// A socket of a form or a follower: it holds one attachment of the groups its mask accepts.
#include "player/Attachment.h"

#include "engine/Component.h"

#include <string>

class AttachNode : public engine::Behaviour {
public:
    AttachmentGroupMask attachmentGroupMask = AttachmentGroupMask::None;
    engine::Ref<Attachment> initialAttachment;
    bool allowOverwrite = false;
    std::string broadcastMessage;
    std::string initialAnimation;

    void Fields(engine::FieldVisitor& f) override;
    void Methods(engine::MethodTable& m) override;

    Attachment* attachment() const { return m_attachment.Get(); }
    Attachment* Prefab() const { return m_prefab.Get(); }
    bool CanAttach(const Attachment& prefab) const;
    void Attach(Attachment& prefab);
    void Detach();
    // Takes the attachment off without leaving anything behind; its template goes to the caller.
    Attachment* Pop();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<Attachment> m_prefab;
    engine::Ref<Attachment> m_attachment;
};
