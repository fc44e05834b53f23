#pragma once
// The command line of `ski`.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::optional<int> frames;        // headless: frames to run; otherwise until the game quits
    uint64_t seed = 1;
    std::optional<std::string> dataDir;
    std::optional<std::string> screenshot;
    std::optional<std::string> scene;  // first scene; index 0 of the scene list when not given
    bool autoplay = false;
    bool verbose = false;  // plain log lines on the terminal too
    std::optional<int> runs;  // autoplay: runs to play; all the frames allow with --frames, else 1
    std::string slope;        // autoplay: the slope to ski, owned or not
    bool everyStartingSkier = false;  // autoplay: each run sets off with the next starting skier
    bool developerPages = false;      // the window opens with the developer pages up
};

// Parses argv; returns an exit code when the program should stop at once (help, bad options).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
