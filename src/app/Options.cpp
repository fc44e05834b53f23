/*
 * Fills an `Options` from the command line, checking values as they are parsed; an omitted switch
 * leaves its field as the caller passed it. An empty result means carry on, and a number is the
 * exit code to stop with.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cstdint>
#include <string>

namespace app {

namespace {

// A seed is any 64-bit unsigned number; anything else is refused, not wrapped or cut.
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // An empty string accepts the value. Both tests are needed: "12abc" converts to 12 without
        // an error but stops short of the end, while "-1" and 18446744073709551616 fail in the
        // conversion itself.
        if (error == std::errc() && end == text.data() + text.size()) return {};
        return "expected a whole number from 0 to " + std::to_string(UINT64_MAX) + ", found " + text;
    },
    "SEED");

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"ski: an endless downhill skiing game"};
    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, on the null render device");
    cli.add_option("--frames", o.frames, "Frames to run, then exit (headless)")->check(CLI::Range(0, INT_MAX));
    cli.add_option("--seed", o.seed, "Seed of the game's random source")->check(kSeed);
    cli.add_option("--data-dir", o.dataDir, "Folder for the player's saved data (default: XDG data and cache homes)");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file (headless)");
    cli.add_option("--scene", o.scene, "Scene to start in (default: the first of the scene list)");
    cli.add_flag("--autoplay", o.autoplay, "Let an automatic player play (headless or in the window)");
    cli.add_flag("--verbose", o.verbose, "Print every log line, not only warnings and errors");
    // Zero is refused here; leaving the switch out is what keeps `o.runs` unset.
    cli.add_option("--runs", o.runs, "Runs the automatic player plays, then exit (default: 1, or as many as --frames allows)")->check(CLI::Range(1, INT_MAX));
    cli.add_option("--slope", o.slope, "Slope the automatic player skis, owned or not (an item name, e.g. Slope_02)");
    cli.add_flag("--every-starting-skier", o.everyStartingSkier,
                 "The automatic player sets off with each starting skier in turn, owned or not");
    cli.add_flag("--developer-pages", o.developerPages, "Open the developer pages at start (F12 in the window opens and closes them)")
        ->excludes(headless);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as an exception; `exit` prints the text and returns 0
        // for it, and a nonzero code for a real error.
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace app
