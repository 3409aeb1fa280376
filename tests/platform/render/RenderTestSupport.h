#pragma once
// Shared pieces of the window and renderer tests: a private X display (Xvfb with Mesa's
// software renderer, so results do not depend on the machine's GPU), a way to run the game
// executable, and pixel helpers for screenshots.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ImageIo.h"
#include "support/TempDir.h"

namespace vantor::test {

// Starts Xvfb once per test process and points DISPLAY at it. Returns the display name
// (":N"), or an empty string, with the reason in `error`, when Xvfb cannot start.
const std::string& PrivateDisplay(std::string* error = nullptr);

struct ProcessResult {
    int exitCode = -1;  // -1: killed or did not start
    std::string output;  // stdout and stderr together
    std::string standardOutput;
    std::string standardError;
};

// Runs `args` (args[0] is the program) with extra environment variables, waiting at most
// `timeoutSeconds`.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                         double timeoutSeconds = 120);

// The game executable under test.
std::filesystem::path GameExecutable();

// Keeps a copy of a screenshot under the build's screenshots/ folder as `name`.png, so a CI
// run leaves the pictures its checks looked at.
void KeepScreenshot(const std::filesystem::path& file, const std::string& name);


struct Rgb {
    float r, g, b;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Hue in degrees, or -1 for a grey with no hue to speak of.
    float hue() const;
};

// The pixel at (x, y) in screen coordinates (origin bottom-left) of a bottom-up image.
Rgb PixelAt(const RgbaImage& image, int x, int y);
// The mean of a (2r+1)^2 block around (x, y), to ride over antialiasing and noise.
Rgb MeanAround(const RgbaImage& image, int x, int y, int r = 2);
float HueDistance(float a, float b);

}  // namespace vantor::test
