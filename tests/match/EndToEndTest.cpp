// A bullet-mode level played to its end through the real controller and the real profile on
// a real preference file, then read back by a new process: after a clean restart, and after
// the process was killed the moment the level ended.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "MatchTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/TempDir.h"
#include "targets/GameLevelManager.h"

extern char** environ;

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileEnv = "VANTOR_MATCH_PLAYER_FILE";
constexpr const char* kAckFdEnv = "VANTOR_MATCH_PLAYER_ACK_FD";
constexpr char kLevelEnded = 'E';

// Two levels of one chapter: 5 bullets, 20/35/45 for one to three stars.
struct Chapter {
    GameLevelManager manager;
    Chapter() {
        manager.AddGroup();
        for (int i = 0; i < 2; ++i) {
            auto level = MakeLevel(ShootingGameMode::Bullet, {20, 35, 45}, 5);
            level->m_levelManager = &manager;
            level->m_levelInGroupID = i;
            level->m_isUnlock = i == 0;
            manager.GetGroup(0)->AddLevel(level);
        }
    }
};

// The scripted solutions of the run: 40 points, two stars.
const std::vector<int> kRings{10, 9, 8, 7, 6};

// Plays the first level to its end in the running engine and returns the controller.
GameController* PlayFirstLevel(Engine& engine, Chapter& chapter, const std::function<void()>& onEnd = {}) {
    GameController::mPlayer.reset();
    GameController::oPlayer.reset();
    GameController::selectedLevel = chapter.manager.GetGroup(0)->GetLevel(0);
    GameObject* go = GameObject::Create("GameController");
    go->SetActive(false);
    auto* gc = go->AddComponent<GameController>();
    gc->playerController = ShooterTemplate();
    if (onEnd)
        gc->onGameStatusChange.Subscribe([onEnd](GameController::GameStatus s) {
            if (GameController::IsFinal(s)) onEnd();
        });
    go->SetActive(true);
    engine.Tick(1.0 / 32);
    auto* shooter = dynamic_cast<ScriptedShooter*>(MatchShooter::current());
    for (int ring : kRings) {
        shooter->Shoot(ring);
        engine.Tick(1.0 / 32);
    }
    return gc;
}

std::unique_ptr<Engine> EngineOn(const fs::path& file) {
    Engine::Options options;
    options.seed = 99;
    options.prefs = SqlitePreferenceStore::Open(file);
    auto engine = std::make_unique<Engine>(std::move(options));
    SecurePrefs::Init();
    PlayerDataManager::inter().Init();
    return engine;
}

// Runs before gtest's main, so the re-executed binary plays the level and never returns.
[[maybe_unused]] const bool kPlayerChildHook = [] {
    const char* file = std::getenv(kFileEnv);
    const char* ackFd = std::getenv(kAckFdEnv);
    if (file == nullptr || ackFd == nullptr) return false;
    const int fd = std::atoi(ackFd);
    auto engine = EngineOn(file);
    Chapter chapter;
    PlayFirstLevel(*engine, chapter, [fd] {
        if (write(fd, &kLevelEnded, 1) != 1) _exit(4);
        // Killed here: whatever the level saved must already be on disk.
        for (;;) pause();
    });
    _exit(5);  // the level did not end
}();

void ExpectProgressOnDisk(const fs::path& file) {
    auto engine = EngineOn(file);
    PlayerDataManager& profile = PlayerDataManager::inter();
    EXPECT_EQ(profile.gold(), 1000 + 200);
    EXPECT_EQ(profile.TotalhitsComplete(), 5);
    EXPECT_EQ(profile.TotalsilverComplete(), 0) << "two-star results count within one run only";
    PreferenceStore& prefs = engine->prefs();
    EXPECT_EQ(prefs.GetInt("StarCount:GroupID0LevelID0"), 2);
    EXPECT_EQ(prefs.GetInt("LevelBestScore:GroupID0LevelID0"), 40);
    EXPECT_EQ(prefs.GetString("LevelUnlock:GroupID0LevelID1"), "True");
    Chapter chapter;
    auto second = chapter.manager.GetGroup(0)->GetLevel(1);
    second->LoadData();
    EXPECT_TRUE(second->isUnlock());
    auto first = chapter.manager.GetGroup(0)->GetLevel(0);
    first->LoadData();
    EXPECT_EQ(first->starCount(), 2);
    EXPECT_EQ(first->bestScore(), 40);
}

TEST(MatchEndToEnd, ACompletedLevelPaysAndSavesAndReadsBackAfterARestart) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        auto engine = EngineOn(file);
        Chapter chapter;
        GameController* gc = PlayFirstLevel(*engine, chapter);
        ASSERT_EQ(gc->gameStatus, GameController::GameStatus::LevelComplete);
        EXPECT_EQ(gc->gamingData()->starLevel, 2);
        EXPECT_EQ(gc->gamingData()->bounsGold, 200);
        EXPECT_TRUE(gc->gamingData()->isNewBestScore);
        EXPECT_EQ(PlayerDataManager::inter().TotalsilverComplete(), 1);
        GameController::selectedLevel.reset();
    }
    ExpectProgressOnDisk(file);
    GameController::selectedLevel.reset();
}

TEST(MatchEndToEnd, ProgressSurvivesAKillTheMomentTheLevelEnds) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // Built before fork: the child may only make async-signal-safe calls until exec.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kFileEnv) + "=" + file.string());
    env.push_back(std::string(kAckFdEnv) + "=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), nullptr};

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        fcntl(fds[1], F_SETFD, 0);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char ack = 0;
    const bool ended = poll(&p, 1, 30000) > 0 && read(fds[0], &ack, 1) == 1 && ack == kLevelEnded;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(ended) << "the child did not finish the level; exit code "
                       << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ExpectProgressOnDisk(file);
    GameController::selectedLevel.reset();
}

}  // namespace
}  // namespace vantor::test
