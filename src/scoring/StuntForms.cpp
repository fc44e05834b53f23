#include "scoring/StuntForms.h"

#include "player/Player.h"

#include "engine/Log.h"

namespace StuntForms {

namespace {
// The mounted, frozen and sleeping forms and the attachments are not part of the game yet: the
// stunts that need them say so once and treat every form as plain.
void WarnMissing(const char* what) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    engine::Debug::LogWarningF("Stunts: {} are not built yet; the stunts read every form as a plain one", what);
}
}  // namespace

bool IsBellyslide(const Player* form) { return form && form->Category() == "bellyslide"; }
bool IsSleeping(const Player* form) { return form && form->Category() == "sleeping"; }

bool IsFrozen(const Player* form) {
    if (form) WarnMissing("the frozen and mounted forms");
    return false;
}

bool IsMounted(const Player* form) {
    if (form) WarnMissing("the frozen and mounted forms");
    return false;
}

std::string MountCategory(const Player* form) { return IsMounted(form) ? form->Category() : std::string(); }

std::string AttachmentCategory(const Attachment* attachment) {
    if (attachment) WarnMissing("attachments");
    return std::string();
}

}  // namespace StuntForms
