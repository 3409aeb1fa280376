// vantor: the game. Until the window back end lands it runs headless.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <spdlog/spdlog.h>

#include "content/SceneTable.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/SqlitePreferenceStore.h"

int main(int argc, char** argv) {
    CLI::App cli{"Vantor 3D"};
    bool headless = false;
    vantor::HeadlessRunOptions run;
    std::uint32_t seed = 0;
    std::optional<std::filesystem::path> dataDir;
    std::string scene = "Boot";
    cli.add_flag("--headless", headless, "run the game loop without a window");
    cli.add_option("--frames", run.frames, "frames to run before exiting")->check(CLI::NonNegativeNumber);
    cli.add_option("--frame-time", run.frameTime, "seconds per frame")->check(CLI::PositiveNumber);
    cli.add_flag("--realtime", run.realtime, "pace frames to the wall clock");
    cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_option("--data-dir", dataDir, "folder for saved progress (default: the user's data folder)");
    cli.add_option("--scene", scene, "scene to start in");
    CLI11_PARSE(cli, argc, argv);

    if (!headless) spdlog::info("no window back end in this build yet; running headless");

    const std::filesystem::path folder = vantor::ResolveDataFolder(dataDir);
    vantor::Engine::Options options;
    options.seed = seed;
    options.prefs = vantor::SqlitePreferenceStore::Open(folder / vantor::kPreferenceFileName);
    vantor::Engine engine(std::move(options));
    engine.application().persistentDataPath = folder.string();
    engine.application().systemLanguage = vantor::DetectSystemLanguage();

    vantor::RegisterGameScenes(engine.scenes());
    if (!engine.scenes().LoadScene(scene)) return 2;
    const auto frames = vantor::RunHeadless(engine, run);
    spdlog::info("ran {} frames; {} objects alive", frames, engine.world().objectCount());
    return 0;
}
