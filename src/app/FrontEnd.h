#pragma once
// The two ways the game runs: in a window, or headless on the null render device.
#include "app/Options.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace app {

// Exit status when the data folder is refused or another game holds it.
inline constexpr int kDataFolderUnusable = 6;

// Sets up folders (and their lock), the random seed and the first scene. False with the error on bad
// scene data or an unusable data folder; for the latter exitCode is set to kDataFolderUnusable.
bool StartGame(const Options& options, std::string& error, int* exitCode = nullptr);

// Draws every frame of the world into the graphics device (the window's, or the null device headless,
// so headless runs take the same drawing path the window does). StartGame installs it.
void DrawEachFrame();

// Runs the real frame loop at the target frame rate with simulated real time; returns the exit code.
int RunHeadless(const Options& options);

// Opens the window and plays until it is closed; returns the exit code.
int RunWindow(const Options& options);

// Draws the scene as it stands with SDL's software renderer into a PNG; false (printed) on failure.
bool WriteScreenshot(const std::string& file);
// The same picture as rows of RGBA bytes, top row first.
bool CaptureFrame(std::vector<uint8_t>& rgba, int& width, int& height);

// Called once per frame, after the frame, by whoever drives the game (an automatic player), headless
// or in the window.
using FrameObserver = std::function<void(int frame)>;
void SetHeadlessObserver(FrameObserver observer);
// The installed observer, if any, told that `frame` is done.
void NotifyFrameObserver(int frame);

}  // namespace app
