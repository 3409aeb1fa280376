// A setter that has returned must survive SIGKILL. The test binary re-executes itself as a
// writer child that counts up under one key and acknowledges each returned SetInt on a pipe;
// the parent kills it at random moments and checks the file after every kill.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

extern char** environ;

namespace vantor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildFileEnv = "VANTOR_PREFS_WRITER_FILE";
constexpr const char* kChildAckFdEnv = "VANTOR_PREFS_WRITER_ACK_FD";
constexpr const char* kCounterKey = "counter";
constexpr int kChildOpenedBadFile = 3;
constexpr int kChildAckFailed = 4;

[[noreturn]] void RunWriterChild(const char* file, int ackFd) {
    auto store = SqlitePreferenceStore::Open(file);
    if (!store->IsPersistent() || !store->SetAsideFiles().empty()) _exit(kChildOpenedBadFile);
    for (int next = store->GetInt(kCounterKey, 0) + 1;; ++next) {
        store->SetInt(kCounterKey, next);
        if (write(ackFd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) _exit(kChildAckFailed);
    }
}

// Runs before gtest's main, so the re-executed binary becomes the writer and never returns.
[[maybe_unused]] const bool kWriterChildHook = [] {
    const char* file = std::getenv(kChildFileEnv);
    const char* ackFd = std::getenv(kChildAckFdEnv);
    if (file != nullptr && ackFd != nullptr) RunWriterChild(file, std::atoi(ackFd));
    return false;
}();

enum class KillMode {
    AfterAcks,           // after a random number of acknowledged writes
    SleepAfterFirstAck,  // 0-20 ms into the write loop
    SleepFromStart,      // 0-20 ms after spawn: lands in startup, open or WAL recovery too
};

class WriterChild {
public:
    WriterChild(const fs::path& self, const fs::path& file) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        readFd_ = fds[0];
        // Built before fork: the child may only make async-signal-safe calls until exec.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildFileEnv) + "=" + file.string());
        env.push_back(std::string(kChildAckFdEnv) + "=" + std::to_string(fds[1]));
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string selfPath = self.string();
        char* argv[] = {selfPath.data(), nullptr};

        pid_ = fork();
        if (pid_ == 0) {
            fcntl(fds[1], F_SETFD, 0);  // keep the ack end across exec
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) throw std::runtime_error("fork failed");
    }

    ~WriterChild() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(readFd_);
    }

    WriterChild(const WriterChild&) = delete;
    WriterChild& operator=(const WriterChild&) = delete;

    // Reads acknowledgements until `count` more arrived; false if the child stalls or exits.
    bool WaitForAcks(int count) {
        const int target = acks_ + count;
        while (acks_ < target) {
            pollfd p{readFd_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || !ReadSome()) return false;
        }
        return true;
    }

    // Kills the child, collects every acknowledgement it sent, and returns its wait status.
    int KillAndReap() {
        kill(pid_, SIGKILL);
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    int Acks() const { return acks_; }
    int LastAck() const { return lastAck_; }

private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = read(readFd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(n));
        size_t used = 0;
        for (; used + sizeof(int) <= pending_.size(); used += sizeof(int)) {
            std::memcpy(&lastAck_, pending_.data() + used, sizeof(int));
            ++acks_;
        }
        pending_.erase(0, used);
        return true;
    }

    pid_t pid_ = -1;
    int readFd_ = -1;
    std::string pending_;
    int acks_ = 0;
    int lastAck_ = 0;
};

TEST(KillDurability, AcknowledgedWritesSurviveSigkill) {
    constexpr int kRounds = 210;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    test::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> ackCount(1, 64);
    std::uniform_int_distribution<int> sleepUs(0, 20000);

    int stored = 0;  // what the file held after the previous kill
    for (int round = 0; round < kRounds; ++round) {
        const auto mode = static_cast<KillMode>(round % 3);
        SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(round % 3));
        WriterChild child(self, file);
        if (mode == KillMode::AfterAcks) {
            ASSERT_TRUE(child.WaitForAcks(ackCount(rng))) << "writer stalled or died";
        } else {
            if (mode == KillMode::SleepAfterFirstAck) {
                ASSERT_TRUE(child.WaitForAcks(1)) << "writer stalled or died";
            }
            std::this_thread::sleep_for(std::chrono::microseconds(sleepUs(rng)));
        }
        const int status = child.KillAndReap();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        auto store = SqlitePreferenceStore::Open(file);
        ASSERT_TRUE(store->IsPersistent());
        ASSERT_TRUE(store->SetAsideFiles().empty());
        ASSERT_TRUE(test::SetAsideNames(dir.Path()).empty());
        // The child writes strictly in sequence, so at most the one write after the last
        // acknowledgement can have landed.
        const int floor = child.Acks() > 0 ? std::max(stored, child.LastAck()) : stored;
        const int now = store->GetInt(kCounterKey, 0);
        ASSERT_GE(now, floor) << "lost an acknowledged write";
        ASSERT_LE(now, floor + 1) << "value appeared that was never written";
        stored = now;
    }
}

}  // namespace
}  // namespace vantor
