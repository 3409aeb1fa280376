#pragma once
// Programs the tests start as child processes (servers, the bot, the game), read line by line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vantor::test {

namespace fs = std::filesystem;

// A program as a child process: its standard output is read line by line, its log goes to a
// file, and its standard input is a pipe the test holds (closing it asks a game child to stop).
class Program {
public:
    Program(std::vector<std::string> args, const fs::path& log) {
        int out[2], in[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string logPath = log.string();
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO);
            const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        out_ = out[0];
        in_ = in[1];
    }
    ~Program() {
        if (!reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
        CloseInput();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The next line of standard output within the time given; nullopt at its end or on time-out.
    std::optional<std::string> NextLine(std::chrono::seconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (buffered_.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[1024];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffered_.append(chunk, static_cast<std::size_t>(n));
        }
        const std::size_t end = buffered_.find('\n');
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
    }
    // The port of the "listening on 127.0.0.1:PORT" line a server prints first; 0 if it did not.
    int Port() {
        const std::optional<std::string> line = NextLine(std::chrono::seconds(20));
        const std::string prefix = "listening on 127.0.0.1:";
        if (!line || line->rfind(prefix, 0) != 0) return 0;
        return std::stoi(line->substr(prefix.size()));
    }
    // The exit status (waitpid's), or -1 when it did not end in time.
    int Wait(std::chrono::seconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    pid_t pid() const { return pid_; }
    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool reaped_ = false;
    std::string buffered_;
};

// The last lines of a log file.
inline std::string Tail(const fs::path& file, std::size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        kept.push_back(line);
        if (kept.size() > lines) kept.erase(kept.begin());
    }
    std::ostringstream text;
    for (const std::string& l : kept) text << l << "\n";
    return text.str();
}

}  // namespace vantor::test
