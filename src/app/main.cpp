/*
 * Turns the command line into options, or an early exit code, then runs headless or in a window.
 */
#include "app/FrontEnd.h"
#include "app/Options.h"

#include "engine/Log.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto code = app::ParseOptions(argc, argv, options)) return *code;
    if (options.verbose) engine::Debug::SetEchoLevel(engine::LogType::Log);
    return options.headless ? app::RunHeadless(options) : app::RunWindow(options);
}
