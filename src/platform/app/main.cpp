// vantor: the game. Opens its portrait window by default; --headless runs the same game loop
// without one (CI, soak runs).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include "content/AutoPlay.h"
#include "content/BackendConnection.h"
#include "content/RealtimeConnection.h"
#include "online/OnlineManager.h"
#include "platform/render/ImageIo.h"
#include "platform/services/CurlHttpClient.h"
#include "content/GameContent.h"
#include "content/SceneTable.h"
#include "platform/app/DesktopLinks.h"
#include "platform/app/DesktopWindow.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/QuitOnScene.h"
#include "platform/app/StandardErrorLog.h"
#include "platform/app/WindowRunner.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/render/GlRenderer.h"

#include "platform/app/SanitizerSupport.h"

// Stands outside any function because in a sanitizer build it expands to a function definition,
// which the leak checker finds by its name; in other builds it expands to nothing.
VANTOR_DEFINE_LEAK_SUPPRESSIONS()

namespace {

// Follows the link to the running executable, so the result depends neither on the current folder
// nor on how the program was started. Only when the link cannot be read is argv0 made absolute and
// used instead.
std::filesystem::path DefaultResourceFolder(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    // build/<preset>/src/vantor finds build/<preset>/resources.
    return exe.parent_path().parent_path() / "resources";
}

// Picks the value of nearest rank without interpolating; the copy is sorted, so the caller's order
// stays. For 20 values p = 0.95 gives 0.95 * 19 + 0.5 = 18.55, hence index 18, and p = 0.5 gives
// index 10. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Linux reports ru_maxrss in kilobytes, so it is returned unconverted.
long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// Returns 0 after a normal run, 1 when a requested screenshot was not written, 2 for unusable
// options, window or start scene, 3 when the preference store is unavailable and 4 for damaged
// game data; option parsing exits with CLI11's own codes. The order of the locals matters, as the
// last declared is destroyed first: the backend and realtime connections go before the engine, and
// the engine before the renderer and the window.
int main(int argc, char** argv) {
    // Taken before any other work, so the start-up figures include logging set-up and option
    // parsing.
    const auto mainStart = std::chrono::steady_clock::now();
    vantor::LogToStandardError();
    CLI::App cli{"Vantor 3D"};
    cli.set_version_flag("--version", vantor::ApplicationVersion(), "print the version text and exit");
    bool headless = false;
    vantor::HeadlessRunOptions run;
    // Optional, so that no seed given stays distinct from every seed a player can give, 0
    // included.
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> resourceDir;
    std::string scene = "Boot";
    vantor::WindowOptions windowOptions;
    std::filesystem::path screenshot;
    std::int64_t benchFrames = 0;
    std::optional<std::string> backendUrl;
    std::optional<std::string> realtimeUrl;
    cli.add_flag("--headless", headless, "run the game loop without a window");
    // The option handle is kept because the value alone cannot show whether it was given:
    // run.frames already holds the headless default of 90, which must not limit a windowed run.
    auto* framesOpt = cli.add_option("--frames", run.frames, "frames to run before exiting")->check(CLI::NonNegativeNumber);
    auto* frameTimeOpt =
        cli.add_option("--frame-time", run.frameTime, "seconds per frame (in a window: a fixed step instead of the clock)")
            ->check(CLI::PositiveNumber);
    cli.add_flag("--paced", run.paced, "headless: pace frames to the wall clock");
    cli.add_option("--seed", seed, "seed of the random generator (default: a fresh one, logged at start)");
    cli.add_option("--data-dir", dataDir, "folder for saved progress (default: the user's data folder)");
    cli.add_option("--resources", resourceDir, "folder of the game's art and sound (default: <executable's folder>/../resources)");
    cli.add_option("--scene", scene, "scene to start in");
    std::string quitOnScene;
    cli.add_option("--quit-on-scene", quitOnScene, "exit one frame after this scene has become active (start-up timing)");
    std::string autoplay;
    cli.add_option("--autoplay", autoplay,
                   "let the computer play single-player level GROUP:LEVEL (e.g. 0:0), print the outcome as JSON and exit; "
                   "\"online\": play online battles one after another, a JSON line each, until standard input closes");
    bool autoplayAsPlayer = false;
    cli.add_flag("--autoplay-as-player", autoplayAsPlayer,
                 "with --autoplay: press, hold the scope up and release like a player instead of the computer's aim");
    int startCoins = 0;
    cli.add_option("--start-coins", startCoins, "with --autoplay online: raise the profile's coins to this at start if lower")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--width", windowOptions.width, "window width in pixels")->check(CLI::PositiveNumber);
    cli.add_option("--height", windowOptions.height, "window height in pixels")->check(CLI::PositiveNumber);
    cli.add_flag("--gles", windowOptions.gles, "draw with OpenGL ES 3.0, as on a phone");
    cli.add_flag("--vsync", windowOptions.vsync, "wait for the display's refresh on every swap");
    // Smoothing by default: on a software renderer four samples per pixel cost a third of the
    // frame and some 70 MB at 1080 x 1920, the smoothing pass a few milliseconds and a quarter of that.
    std::string antialias = "smooth";
    cli.add_option("--antialias", antialias,
                   "edge anti-aliasing: smooth (a pass over the picture), msaa (a multisampled window) or none")
        ->check(CLI::IsMember({"smooth", "msaa", "none"}));
    cli.add_option("--msaa", windowOptions.samples, "with --antialias msaa: samples per pixel (default 4)")
        ->check(CLI::Range(2, 16));
    // Without a frame count there is no frame known in advance to be the last, hence the
    // dependency on --frames.
    cli.add_option("--screenshot", screenshot, "write the last frame to this PNG file")->needs(framesOpt);
    // The check refuses 0 as an argument, so 0 can stand for no benchmark below.
    cli.add_option("--bench-frames", benchFrames, "run this many unpaced frames and print frame times")
        ->check(CLI::PositiveNumber);
    cli.add_option("--backend", backendUrl,
                   "address of the backend server (e.g. https://backend.example:8080); default: the one built into the game");
    cli.add_option("--realtime", realtimeUrl,
                   "address of the realtime room server (e.g. ws://host:8090); default: the one built into the game, "
                   "none with a remote --backend");
    // The macro returns from main itself for --help, --version and parse errors, so nothing below
    // runs in those cases.
    CLI11_PARSE(cli, argc, argv);
    if (headless && (!screenshot.empty() || benchFrames > 0)) {
        std::fprintf(stderr, "vantor: --screenshot and --bench-frames need the window\n");
        return 2;
    }

    // Where start-up time goes, for the benchmark report.
    std::vector<std::pair<const char*, double>> startup;
    // Each call records the time since the previous call, the first one since the start of main:
    // calls at 120 ms and 150 ms record 120 and 30. Only the pointer to the label is stored, so
    // pass string literals.
    auto mark = [&, last = mainStart](const char* what) mutable {
        const auto now = std::chrono::steady_clock::now();
        startup.emplace_back(what, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };

    // The window and its context come first: without them there is no game to start.
    std::unique_ptr<vantor::DesktopWindow> window;
    // Declared after the window so that it is destroyed first, while the OpenGL context still
    // exists.
    std::unique_ptr<vantor::GlRenderer> renderer;
    if (!headless) {
        std::string error;
        // The sample count is 4 or the --msaa value by now, but it counts only in msaa mode;
        // smooth mode works on a plain framebuffer, in the renderer.
        if (antialias != "msaa") windowOptions.samples = 0;
        window = vantor::DesktopWindow::Open(windowOptions, error);
        mark("window");
        // Skipped without a window, as there is no context to draw with and error already holds
        // the reason.
        if (window) renderer = vantor::GlRenderer::Create(error);
        if (renderer) renderer->smoothEdges(antialias == "smooth");
        mark("shaders");
        if (!window || !renderer) {
            std::fprintf(stderr, "vantor: %s\n", error.c_str());
            return 2;
        }
    }

    // One folder holds the preferences and is handed to both server connections, so --data-dir
    // moves them together.
    const std::filesystem::path folder = vantor::ResolveDataFolder(dataDir);
    vantor::Engine::Options options;
    options.seed = seed;
    auto prefs = vantor::SqlitePreferenceStore::Open(folder / vantor::kPreferenceFileName);
    mark("preferences");
    // Checked before the store is moved into the options, after which prefs is empty.
    if (prefs->state() == vantor::StorageState::Unavailable) {
        // Starting anyway would show a fresh profile and, worse, save over nothing the
        // player can get back; better to stop and say why.
        const std::string text = vantor::StorageProblemText(prefs->state());
        std::fprintf(stderr, "vantor: %s (%s)\n", text.c_str(), prefs->File().c_str());
        if (window) window->ShowError("Vantor 3D", text);
        return 3;
    }
    options.prefs = std::move(prefs);
    if (!headless) options.audio = vantor::MixerAudioBackend::Open();  // null: silent
    mark("audio");
    // The engine takes over the preferences and the audio backend; options must not be used after
    // this.
    vantor::Engine engine(std::move(options));
    spdlog::info("Vantor 3D {}; random seed {} (replay with --seed {})", engine.application().version, engine.seed(),
                 engine.seed());
    engine.application().persistentDataPath = folder.string();
    engine.application().systemLanguage = vantor::DetectSystemLanguage();

    const std::filesystem::path resources = resourceDir ? *resourceDir : DefaultResourceFolder(argv[0]);
    std::error_code ec;
    if (std::filesystem::is_directory(resources, ec))
        engine.resources().AddLoader(std::make_unique<vantor::FolderResourceLoader>(resources));
    else
        spdlog::warn("no resource folder at {}; art and sound will be missing", resources.string());
    // Levels that name a missing arrangement or a broken target would fail mid-game, where
    // the player loses a match to it; a broken install is refused here, with the reason.
    if (auto problem = vantor::GameContent::Load(resources / "Data")) {
        std::fprintf(stderr, "vantor: %s\n", problem->c_str());
        if (window) window->ShowError("Vantor 3D", "The game's data is damaged; please reinstall.\n\n" + *problem);
        return 4;
    }
    mark("content");
    // Checked only after the content has loaded and before any scene starts, so an unusable
    // request ends the run with its reason instead of a match.
    if (!autoplay.empty()) {
        const auto style = autoplayAsPlayer ? vantor::AutoPlay::Style::Player : vantor::AutoPlay::Style::Computer;
        if (auto problem = vantor::AutoPlay::Request(autoplay, style, startCoins)) {
            std::fprintf(stderr, "vantor: %s\n", problem->c_str());
            return 2;
        }
        // The match decides when the run ends.
        if (!framesOpt->count()) run.frames = std::numeric_limits<std::int64_t>::max();
    }

    if (!headless) {
        // Done before the start scene is loaded, so that the screen already has the window's real
        // size by then; RunWindowed does it again on entry.
        vantor::SyncScreenToWindow(engine, *window);
        vantor::InstallDesktopLinks(engine.application());
    }
    // The room server first: it makes the token secret the embedded backend then reads.
    const auto realtime = vantor::RealtimeConnection::Open(
        engine, {.remoteUrl = realtimeUrl, .remoteBackend = backendUrl.has_value(), .dataFolder = folder,
                 .resources = resources});
    vantor::OnlineManager::imageDecoder = &vantor::DecodeTexture;
    // These hooks are static members, set before the first scene is loaded. The factory captures
    // the engine by reference, so it may be called only while the engine is alive.
    vantor::OnlineManager::httpFactory = [&engine] {
        return std::make_unique<vantor::CurlHttpClient>(engine.mainThreadQueue());
    };
    // Starts in the background: the first frame does not wait for the embedded server.
    const auto backend = vantor::BackendConnection::Open(engine, {.remoteUrl = backendUrl, .dataFolder = folder});
    // Scenes are registered before LoadScene below looks one up by name.
    vantor::RegisterGameScenes(engine.scenes());
    if (!quitOnScene.empty()) {
        vantor::GameObject* watcher = engine.world().CreateGameObject("QuitOnScene");
        // The watcher is made before the start scene loads and has to last through the scene
        // changes until the awaited scene is active.
        engine.world().DontDestroyOnLoad(watcher);
        auto* quit = watcher->AddComponent<vantor::QuitOnScene>();
        quit->scene = quitOnScene;
        quit->start = mainStart;
        // Headless, the default of 90 frames could end the run before the scene appears, so the
        // limit is lifted unless one was given. A windowed run has no limit by default and ignores
        // this value.
        if (!framesOpt->count()) run.frames = std::numeric_limits<std::int64_t>::max();
    }
    // A scene that cannot be loaded, such as a mistyped --scene, ends the run here.
    if (!engine.scenes().LoadScene(scene)) return 2;

    if (headless) {
        const auto frames = vantor::RunHeadless(engine, run);
        spdlog::info("ran {} frames; {} objects alive", frames, engine.world().objectCount());
        return 0;
    }

    vantor::WindowRunOptions windowRun;
    // Only values given on the command line are passed on. Otherwise the headless defaults in run,
    // 90 frames of 1/30 s, would cut a windowed game short and detach it from the clock.
    if (framesOpt->count()) windowRun.frames = run.frames;
    if (frameTimeOpt->count()) windowRun.fixedFrameTime = run.frameTime;
    windowRun.screenshot = screenshot;
    if (benchFrames > 0) {
        // The benchmark's count replaces --frames when both are given, so a screenshot then shows
        // the last benchmark frame.
        windowRun.frames = benchFrames;
        windowRun.paced = false;
    }
    const vantor::WindowRunReport report = vantor::RunWindowed(engine, *window, *renderer, windowRun);
    // This also covers a window closed before the last frame, and it skips the benchmark report.
    if (!screenshot.empty() && !report.screenshotWritten) return 1;
    // The median and the 95th percentile leave out the first ten frames, or half of a short run:
    // 300 frames skip 10, 8 frames skip 4, and a single frame is kept.
    if (benchFrames > 0) {
        int w = 0, h = 0;
        window->DrawableSize(w, h);
        // The first frames upload meshes and textures; they are counted in start-up instead.
        std::vector<double> steady(report.frameSeconds.begin() + std::min<std::ptrdiff_t>(10, std::ssize(report.frameSeconds) / 2),
                                   report.frameSeconds.end());
        // Both times count seconds from the steady clock's own epoch, so their difference is the
        // time from the start of main to the first swap.
        const double firstMs =
            (report.firstPresentSeconds - std::chrono::duration<double>(mainStart.time_since_epoch()).count()) * 1000;
        std::string phases;
        double before = 0;
        // Phases are printed as whole milliseconds, but the exact values are summed: 12.7 prints
        // as 12 while 12.7 is taken off the first frame's share.
        for (const auto& [what, ms] : startup) {
            phases += " " + std::string(what) + "=" + std::to_string(static_cast<int>(ms));
            before += ms;
        }
        // The rest is the first frame itself: building the scene, uploading it, drawing.
        std::printf("startup_ms%s first_frame=%d\n", phases.c_str(), static_cast<int>(firstMs - before));
        // The camera, draw call and triangle counts describe the last frame alone; they are not
        // averages over the run.
        const vantor::RenderStats& drawn = renderer->lastFrame();
        // Frame times are kept in seconds and printed in milliseconds; peak memory goes from
        // kilobytes to megabytes.
        std::printf("bench scene=%s size=%dx%d frames=%zu median_ms=%.2f p95_ms=%.2f first_frame_since_main_ms=%.1f "
                    "first_frame_unix_ns=%lld peak_rss_mb=%.1f cameras=%d draw_calls=%d triangles=%lld\n",
                    scene.c_str(), w, h, steady.size(), Percentile(steady, 0.5) * 1000, Percentile(steady, 0.95) * 1000,
                    firstMs, static_cast<long long>(report.firstPresentUnixNs),
                    static_cast<double>(PeakResidentKilobytes()) / 1024.0, drawn.cameras, drawn.drawCalls,
                    static_cast<long long>(drawn.triangles));
    }
    return 0;
}
