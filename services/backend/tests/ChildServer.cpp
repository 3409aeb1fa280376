/*
 * Runs the backend executable as a child process and reaches it through a stdout pipe, signals and
 * its exit status. The constructor forks and execs; FirstLine gathers pipe output in buffered_
 * until a newline arrives, and WaitForPort reads the port from that line. Wait polls for the exit
 * and sets reaped_, so the destructor kills and reaps only a child that Wait has not collected.
 */
#include "ChildServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vantor::backend::testing {

ChildServer::ChildServer(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    int fds[2];
    // Both ends close on exec; the child keeps only the copy that dup2 puts on stdout, because
    // dup2 does not pass the flag on.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // Built before fork: the child may only make async-signal-safe calls until exec.
    std::string executable = VANTOR_BACKEND_EXECUTABLE;
    std::vector<std::string> all{executable};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers aim into the strings of all, so all must not change until execv has run.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string log = logFile.string();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (logFd >= 0) dup2(logFd, STDERR_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end gone, read can report end of file once the child's copies are
    // closed.
    close(fds[1]);
    stdoutFd_ = fds[0];
}

ChildServer::~ChildServer() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdoutFd_ >= 0) close(stdoutFd_);
}

std::string ChildServer::FirstLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (buffered_.find('\n') == std::string::npos) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return "";
        pollfd p{stdoutFd_, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return "";
        char chunk[256];
        ssize_t n = read(stdoutFd_, chunk, sizeof chunk);
        if (n <= 0) return "";
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
    // The line stays in buffered_, so a later call returns it again without reading.
    return buffered_.substr(0, buffered_.find('\n'));
}

std::uint16_t ChildServer::WaitForPort() {
    std::string line = FirstLine();
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return 0;
    return static_cast<std::uint16_t>(std::stoul(line.substr(prefix.size())));
}

void ChildServer::Signal(int signal) { kill(pid_, signal); }

int ChildServer::Wait(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> ServerArgs(const std::filesystem::path& dataDir, const std::filesystem::path& secretFile) {
    return {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--token-secret-file", secretFile.string(),
            "--threads", "2", "--new-accounts-per-minute", "0"};
}

}  // namespace vantor::backend::testing
