// The real vantor-realtime executable: its first line, HTTP probes, the environment and
// config file, exit codes, a graceful SIGTERM, and its rooms in a shared directory at its end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// How the child is started beyond its arguments: extra environment, where its log goes, and a
// lower open-file limit.
struct ChildOptions {
    std::vector<std::string> env;
    std::string logFile;  // empty: the log is dropped
    rlim_t maxOpenFiles = 0;  // 0: inherited
};

class Child {
public:
    Child(std::vector<std::string> args, std::vector<std::string> env = {}) : Child(std::move(args), ChildOptions{std::move(env), "", 0}) {}
    Child(std::vector<std::string> args, ChildOptions options) {
        const std::vector<std::string>& env = options.env;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        args.insert(args.begin(), VANTOR_REALTIME_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Built before fork: the child only makes async-signal-safe calls until exec.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        const char* log = options.logFile.empty() ? "/dev/null" : options.logFile.c_str();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            int logFd = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(logFd, STDERR_FILENO);
            if (options.maxOpenFiles > 0) {
                const rlimit limit{options.maxOpenFiles, options.maxOpenFiles};
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }
    std::string FirstLine() {
        std::string line;
        char c;
        while (true) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0 || read(out_, &c, 1) != 1 || c == '\n') return line;
            line.push_back(c);
        }
    }
    int Wait() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Signal(int s) { kill(pid_, s); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
};

class Process : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("vantor-realtime-test-" + std::to_string(getpid()));
    fs::path secret = dir / "secret";
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(secret) << kSecret << "\n";
    }
    void TearDown() override { fs::remove_all(dir); }
};

std::pair<int, std::string> Get(std::uint16_t port, const std::string& target) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return {response.result_int(), response.body()};
}

std::uint16_t PortOf(const std::string& line) {
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return 0;
    return static_cast<std::uint16_t>(std::stoul(line.substr(prefix.size())));
}

TEST_F(Process, ServesProbesAndStopsCleanlyOnSigterm) {
    // The listen address comes from the environment, the thread count from the config file.
    std::ofstream(dir / "realtime.toml") << "threads = 2\n";
    Child child({"--token-secret-file", secret.string(), "--assets", VANTOR_ASSETS_DIR, "--config",
                 (dir / "realtime.toml").string()},
                {"VANTOR_REALTIME_LISTEN=127.0.0.1:0"});
    std::uint16_t port = PortOf(child.FirstLine());
    ASSERT_NE(port, 0);
    auto [healthStatus, health] = Get(port, "/healthz");
    EXPECT_EQ(healthStatus, 200);
    EXPECT_NE(health.find("ok"), std::string::npos);

    WsClient player(port);
    ASSERT_TRUE(player.Connect("ACC_A")["ok"]);
    ASSERT_TRUE(player.Call({{"op", "createRoom"}})["ok"]);
    auto [metricsStatus, metrics] = Get(port, "/metrics");
    EXPECT_EQ(metricsStatus, 200);
    EXPECT_NE(metrics.find("vantor_realtime_rooms 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("vantor_realtime_rooms_created_total 1\n"), std::string::npos);
    EXPECT_EQ(Get(port, "/nothing").first, 404);

    child.Signal(SIGTERM);
    EXPECT_TRUE(player.ClosedWithin());
    EXPECT_TRUE(player.GotCloseFrame());  // told, not cut off
    EXPECT_EQ(child.Wait(), 0);
}

TEST_F(Process, OutOfDescriptorsTheAcceptLoopWaitsInsteadOfSpinning) {
    const std::string log = (dir / "realtime.log").string();
    Child child({"--token-secret-file", secret.string(), "--assets", VANTOR_ASSETS_DIR, "--listen", "127.0.0.1:0",
                 "--threads", "1"},
                ChildOptions{{}, log, 64});
    const std::uint16_t port = PortOf(child.FirstLine());
    ASSERT_NE(port, 0);
    // More sockets than the server may open: the kernel completes them, the server cannot take them.
    net::io_context ioc;
    std::vector<std::unique_ptr<net::ip::tcp::socket>> sockets;
    for (int i = 0; i < 120; ++i) {
        auto socket = std::make_unique<net::ip::tcp::socket>(ioc);
        beast::error_code ec;
        socket->connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) sockets.push_back(std::move(socket));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::ifstream in(log);
    int failures = 0;
    for (std::string line; std::getline(in, line);) failures += line.find("accept failed") != std::string::npos ? 1 : 0;
    EXPECT_GT(failures, 0) << "the server did run out of descriptors";
    // A retry every 50 ms is some 20 a second; an accept loop that spins logs hundreds of thousands.
    EXPECT_LT(failures, 1000);
    sockets.clear();
    // Its exit status is not this test's business: out of descriptors, the undefined-behaviour
    // sanitizer's type check cannot open the pipe it probes memory with, and reports objects
    // that are fine as having no valid type (a sanitized build exits non-zero for it).
    child.Signal(SIGTERM);
    child.Wait();
}

// A node on a shared directory that stops on SIGTERM takes its room out of Redis on its way
// out; a killed one cannot, and its room leaves when the entry's time to live runs out.
TEST_F(Process, ARoomLeavesTheSharedDirectoryAtACleanStopAndWithinTheTtlAfterAKill) {
    if (RedisProcess::Executable().empty()) GTEST_SKIP() << "redis-server is not installed; the shared directory needs it";
    RedisProcess redis;
    constexpr int kTtlMs = 1500;
    struct Case {
        int signal;
        bool goneAtExit;
    };
    for (const Case c : {Case{SIGTERM, true}, Case{SIGKILL, false}}) {
        SCOPED_TRACE(strsignal(c.signal));
        Child child({"--token-secret-file", secret.string(), "--assets", VANTOR_ASSETS_DIR, "--listen", "127.0.0.1:0",
                     "--redis", redis.Uri(), "--redis-ttl-ms", std::to_string(kTtlMs)});
        const std::uint16_t port = PortOf(child.FirstLine());
        ASSERT_NE(port, 0);
        // The node announces rooms once its Redis connection is up.
        auto roomKeys = [&] { return redis.Command({"KEYS", "vantor-realtime:room:*"}); };
        WsClient host(port);
        ASSERT_TRUE(host.Connect("ACC_HOST")["ok"]);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (roomKeys().empty() && std::chrono::steady_clock::now() < deadline) {
            host.Call({{"op", "leave"}});
            host.Call({{"op", "createRoom"}, {"name", "listed"}});
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(roomKeys().empty()) << "the room never reached the directory";
        child.Signal(c.signal);
        child.Wait();
        EXPECT_EQ(roomKeys().empty(), c.goneAtExit);
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTtlMs + 1000);
        while (!roomKeys().empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(roomKeys().empty()) << "still listed past its time to live";
    }
}

TEST_F(Process, ExitCodesForBadOptionsAndMissingFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"help", {"--help"}, 0},
        {"no secret", {"--assets", VANTOR_ASSETS_DIR}, 2},
        {"bad listen", {"--listen", "nowhere", "--token-secret-file", secret.string(), "--assets", VANTOR_ASSETS_DIR}, 2},
        {"missing levels", {"--listen", "127.0.0.1:0", "--token-secret-file", secret.string(), "--assets", dir.string()}, 1},
        {"missing secret", {"--listen", "127.0.0.1:0", "--token-secret-file", (dir / "none").string(), "--assets", VANTOR_ASSETS_DIR}, 1},
    };
    for (const Case& c : cases) {
        Child child(c.args);
        EXPECT_EQ(child.Wait(), c.exitCode) << c.what;
    }
}

}  // namespace
}  // namespace vantor::realtime::testing
