#include "gui/DebugTipsOkButton.h"

#include "engine/Application.h"
#include "engine/Log.h"

void DebugTipsOkButton::Click(engine::Vector3) {
    // A plain line: the player closing a notice is no error.
    engine::Debug::Log("DebugTipsOkButton down!!");
    engine::Application::Quit();
}
