#pragma once
// Process-level settings and requests the game makes of the platform: frame rate, sleep,
// the device language, quitting, opening links and sharing. Back ends install the hooks.
#include <functional>
#include <string>

namespace vantor {

// The device languages, numbered as the game's stored data expects.
enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5,
    Chinese = 6, Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12,
    Finnish = 13, French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18,
    Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24,
    Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30,
    SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
    Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40,
    ChineseTraditional = 41, Unknown = 42,
};

// Reads the language from the POSIX locale variables (LC_ALL, LC_MESSAGES, LANG).
SystemLanguage DetectSystemLanguage();

// The game's version text, set once in the build (the project version in CMakeLists.txt).
// The backend's title data names the current release in the same form.
const char* ApplicationVersion();

struct Application {
    std::string version = ApplicationVersion();
    // The package identifier the store pages and share links are built from, and the name
    // players see.
    std::string identifier = "com.vantor.sniper3d";
    std::string productName = "Vantor 3D";
    SystemLanguage systemLanguage = SystemLanguage::English;
    int targetFrameRate = -1;          // -1: the platform default
    bool neverSleep = false;           // keep the screen awake
    bool isPaused = false;
    bool quitRequested = false;
    std::string persistentDataPath;

    std::function<void(const std::string&)> openUrlHook;
    std::function<void(const std::string&)> shareTextHook;

    void Quit() { quitRequested = true; }
    void OpenURL(const std::string& url) const { if (openUrlHook) openUrlHook(url); }
    void ShareText(const std::string& text) const { if (shareTextHook) shareTextHook(text); }
};

struct Screen {
    int width = 540;
    int height = 960;
    float dpi = 160;
    bool fullScreen = false;
    // The window back end honours resolution requests; headless just records them.
    std::function<void(int, int, bool)> setResolutionHook;

    void SetResolution(int w, int h, bool full) {
        width = w;
        height = h;
        fullScreen = full;
        if (setResolutionHook) setResolutionHook(w, h, full);
    }
};

}  // namespace vantor
