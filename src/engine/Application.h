#pragma once
// The running application as game code sees it.
#include <string>

namespace engine {

class Application {
public:
    static void Quit() { QuitFlag() = true; }
    static bool QuitRequested() { return QuitFlag(); }
    static void ResetQuit() { QuitFlag() = false; }
    static bool isPlaying() { return true; }
    // "Android", "IPhonePlayer" or this desktop's name: code that branches on the host asks here.
    static const char* platform() { return "LinuxPlayer"; }

private:
    static bool& QuitFlag() {
        static bool quit = false;
        return quit;
    }
};

}  // namespace engine
