#pragma once
// The real vantor-backend executable as a child process, for tests that kill or signal it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor::backend::testing {

class ChildServer {
public:
    // Starts the executable with args; stderr goes to logFile.
    ChildServer(const std::vector<std::string>& args, const std::filesystem::path& logFile);
    ~ChildServer();  // kills a child still running

    // The first line of stdout, waiting up to timeoutMs; "" if none came.
    std::string FirstLine(int timeoutMs = 10000);
    // The port of "listening on 127.0.0.1:PORT", 0 if the line did not come or differs.
    std::uint16_t WaitForPort();
    void Signal(int signal);
    // The exit status (as from waitpid), or -1 when it did not end within timeoutMs.
    int Wait(int timeoutMs = 10000);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    bool reaped_ = false;
    std::string buffered_;
};

std::vector<std::string> ServerArgs(const std::filesystem::path& dataDir, const std::filesystem::path& secretFile);

}  // namespace vantor::backend::testing
