#pragma once
// Our two servers as real child processes on loopback port 0, sharing one token secret, their
// files and logs under a test's folder: what the whole-game battle tests play through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace vantor::test {

struct BothServers {
    TempDir dir;  // first: it outlives the servers that write into it
    std::unique_ptr<Program> backend, realtime;
    int backendPort = 0, realtimePort = 0;

    // Call from SetUp, then ASSERT_FALSE(HasFatalFailure()).
    void StartServers() {
        const std::filesystem::path secret = dir / "secret";
        std::ofstream(secret) << "a-shared-test-secret-for-tokens-0123456789" << "\n";
        std::filesystem::create_directories(dir / "backend");
        backend = std::make_unique<Program>(
            std::vector<std::string>{VANTOR_BACKEND_EXECUTABLE, "--listen", "127.0.0.1:0", "--data-dir", (dir / "backend").string(),
                                     "--token-secret-file", secret.string(), "--threads", "2", "--new-accounts-per-minute", "0"},
            dir / "backend.log");
        realtime = std::make_unique<Program>(
            std::vector<std::string>{VANTOR_REALTIME_EXECUTABLE, "--listen", "127.0.0.1:0", "--token-secret-file",
                                     secret.string(), "--assets", VANTOR_ASSETS_DIR},
            dir / "realtime.log");
        backendPort = backend->Port();
        realtimePort = realtime->Port();
        ASSERT_NE(backendPort, 0) << Tail(dir / "backend.log", 20);
        ASSERT_NE(realtimePort, 0) << Tail(dir / "realtime.log", 20);
    }
};

}  // namespace vantor::test
