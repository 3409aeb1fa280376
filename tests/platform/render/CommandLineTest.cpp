// The game executable as scripts see it: what goes to standard output, what to the log,
// and how a run can be replayed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/core/Application.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Runs the game once without a window. Calls with the same folder share saved data, and extra
// arguments go at the end. Nothing is checked here; callers look at the exit code themselves.
ProcessResult Headless(const TempDir& folder, std::vector<std::string> extra = {}) {
    // 40 frames: past the boot's one-second splash into the menu.
    std::vector<std::string> args = {GameExecutable().string(), "--headless", "--frames", "40",
                                     "--data-dir", (folder.Path() / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProcess(args, {});
}

// The seed a run logged, or -1.
long long LoggedSeed(const std::string& log) {
    // Takes the first match only. The pattern admits digits alone, so a real seed is never
    // negative and cannot be mistaken for the -1.
    std::smatch m;
    static const std::regex pattern("random seed ([0-9]+)");
    return std::regex_search(log, m, pattern) ? std::stoll(m[1]) : -1;
}

}  // namespace

TEST(app_CommandLine, VersionPrintsTheVersionTextAloneOnStandardOutput) {
    const ProcessResult run = RunProcess({GameExecutable().string(), "--version"}, {});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.standardOutput, std::string(ApplicationVersion()) + "\n");
    // regex_match must cover the whole text: 1.2.3 passes, 1.2 or 1.2.3-beta does not.
    EXPECT_TRUE(std::regex_match(std::string(ApplicationVersion()), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

TEST(app_CommandLine, LogsGoToStandardErrorWithTheSeedThatReplaysTheRun) {
    TempDir folder;
    const ProcessResult first = Headless(folder);
    // Same folder and no --seed, so saved data from the first run must not fix the seed of the
    // second.
    const ProcessResult second = Headless(folder);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(first.standardOutput, "") << "a plain run prints nothing for scripts to trip over";
    // Shows that a normal run does log this text; the two tests below that expect it to be absent
    // depend on that.
    EXPECT_NE(first.standardError.find("scene 'Level'"), std::string::npos) << first.standardError;
    const long long a = LoggedSeed(first.standardError), b = LoggedSeed(second.standardError);
    // Rules out a missing seed first: a -1 on one side would pass the inequality, and a is handed
    // to --seed afterwards.
    ASSERT_GE(a, 0) << first.standardError;
    ASSERT_GE(b, 0) << second.standardError;
    EXPECT_NE(a, b) << "each launch draws a fresh seed";

    // Compares the seed that is logged, not the course of the run.
    const ProcessResult replay = Headless(folder, {"--seed", std::to_string(a)});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(LoggedSeed(replay.standardError), a);
}

TEST(app_CommandLine, SavedProgressHeldByAnotherProgramStopsTheGameWithAMessage) {
    TempDir folder;
    const std::filesystem::path file = folder.Path() / "data" / "prefs.sqlite";
    // The temporary store closes with this statement, so the other connection can take its
    // exclusive lock and the prefs table is there for its INSERT.
    SqlitePreferenceStore::Open(file)->SetInt("PlayerGold", 1234);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Exclusive locking mode keeps the lock after the write, shutting every reader out.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; INSERT OR REPLACE INTO prefs VALUES('x', 1, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const ProcessResult run = Headless(folder);
    // Must come after the run, which needs the lock in place, and before the last check, which
    // needs it gone.
    sqlite3_close(other);
    // Differs from the 4 used for damaged data, so a script can tell the two stops apart.
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.standardError.find(StorageProblemText(StorageState::Unavailable)), std::string::npos)
        << run.standardError;
    EXPECT_EQ(run.standardError.find("scene 'Level'"), std::string::npos) << "no menu with a fresh profile";
    // The refused run must have left the stored amount as it was.
    EXPECT_EQ(SqlitePreferenceStore::Open(file)->GetInt("PlayerGold"), 1234);
}

TEST(app_CommandLine, DamagedDesignerDataStopsTheGameNamingTheFileAndTheField) {
    // A copy of the shipped data with one ring value out of range.
    TempDir folder;
    // Two levels up from the executable: for build/bin/game this is build/resources/Data.
    const std::filesystem::path shipped = GameExecutable().parent_path().parent_path() / "resources" / "Data";
    const std::filesystem::path data = folder.Path() / "resources" / "Data";
    // The copy creates only the last folder level itself, so the parents must exist first.
    std::filesystem::create_directories(data);
    std::filesystem::copy(shipped, data, std::filesystem::copy_options::recursive);
    // The temporary stream is closed once parsing ends, before the same file is opened for writing
    // below.
    nlohmann::json targets = nlohmann::json::parse(std::ifstream(data / "targets.json"));
    targets["targets"][0]["rings"][0]["ring"] = 0;
    // Also a temporary: its text is flushed and closed at the end of the statement, before the
    // game starts.
    std::ofstream(data / "targets.json") << targets.dump();

    // Three frames are enough because the run should stop before any menu; --resources points it
    // at the altered copy.
    const ProcessResult run = RunProcess({GameExecutable().string(), "--headless", "--frames", "3", "--data-dir",
                                          (folder.Path() / "data").string(), "--resources",
                                          (folder.Path() / "resources").string()},
                                         {});
    EXPECT_EQ(run.exitCode, 4) << run.output;
    // The indexes in the message are those of the value changed above, so the path must lead to
    // that very field.
    EXPECT_NE(run.standardError.find("vantor: targets.json: targets[0].rings[0].ring: "), std::string::npos)
        << run.standardError;
    EXPECT_EQ(run.standardError.find("scene 'Level'"), std::string::npos) << "no menu over broken data";
}

TEST(app_CommandLine, TheComputerPlaysTheFirstLevelToItsEndAndTheCoinsCarryOver) {
    TempDir folder;
    // Each call uses the same data folder and seed, so the second run differs from the first only
    // in the progress it finds.
    auto play = [&] {
        return RunProcess({GameExecutable().string(), "--headless", "--autoplay", "0:0", "--data-dir",
                           (folder.Path() / "data").string(), "--seed", "7"},
                          {});
    };
    const ProcessResult first = play();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // parse throws on anything besides the one JSON value, so this also checks that no log line
    // strays into standard output.
    const nlohmann::json a = nlohmann::json::parse(first.standardOutput);
    EXPECT_EQ(a["level"], "0:0");
    EXPECT_EQ(a["status"], "LevelComplete") << first.standardOutput;
    EXPECT_GE(a["stars"].get<int>(), 1);
    EXPECT_GT(a["shots"].get<int>(), 0);
    // With a bonus of 50, for example, this run must report 1050.
    EXPECT_EQ(a["gold"].get<int>(), 1000 + a["bonusGold"].get<int>()) << "a fresh profile's 1000 coins and the bonus";

    const ProcessResult second = play();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const nlohmann::json b = nlohmann::json::parse(second.standardOutput);
    // Continuing that example, a second bonus of 50 must give 1100; a profile that was not saved
    // would start from 1000 again and give 1050.
    EXPECT_EQ(b["gold"].get<int>(), a["gold"].get<int>() + b["bonusGold"].get<int>()) << "the first run's coins are still there";

    // An unknown level must fail with its reason on standard error and leave standard output
    // empty, so a script never reads a result for a game that was not played.
    const ProcessResult unknown = RunProcess({GameExecutable().string(), "--headless", "--autoplay", "7:99", "--data-dir",
                                              (folder.Path() / "data").string()},
                                             {});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.standardError.find("no level 7:99"), std::string::npos) << unknown.standardError;
    EXPECT_EQ(unknown.standardOutput, "");
}
