#pragma once
// A real server on 127.0.0.1 port 0 in a temporary folder, and a small blocking HTTP client.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/BackendServer.h"
#include "backend/Config.h"

namespace vantor::backend::testing {

using Json = nlohmann::json;

struct HttpResult {
    int status = 0;
    std::string body;
    std::string contentType;
    Json json() const;  // the body parsed; null when it is not JSON
};

// One request on a fresh connection. ticket becomes "Authorization: Bearer <ticket>".
HttpResult Request(std::uint16_t port, const std::string& method, const std::string& target,
                   const std::string& body = "", const std::string& ticket = "");
// Sends raw bytes and returns whatever comes back until the server closes.
std::string RawExchange(std::uint16_t port, const std::string& bytes);

struct TempDir {
    TempDir();
    ~TempDir();
    std::filesystem::path path;
};

constexpr const char* kTestSecret = "test-secret-of-forty-bytes-0123456789abcd";

struct Login {
    std::string accountId;
    std::string ticket;
    bool newlyCreated = false;
};

// Marks the running test skipped for want of PostgreSQL, saying why.
void SkipWithoutPostgres(const std::string& why);

// With VANTOR_BACKEND_TEST_POSTGRES=1 in the environment the backend keeps its data in a
// fresh database of the shared test PostgreSQL instead of SQLite.
class TestBackend {
public:
    // tweak adjusts the defaults (2 threads, no account-creation cap) before start.
    explicit TestBackend(std::function<void(BackendConfig&)> tweak = {});
    void Restart();
    std::uint16_t port() const { return server_->Port(); }
    const BackendConfig& config() const { return config_; }

    HttpResult Get(const std::string& target, const std::string& ticket = "") const {
        return Request(port(), "GET", target, "", ticket);
    }
    HttpResult Post(const std::string& target, const std::string& body, const std::string& ticket = "") const {
        return Request(port(), "POST", target, body, ticket);
    }
    // Logs in (creating the account) and fails the test on anything but 200.
    Login LoginAs(const std::string& customId) const;

private:
    TempDir dir_;
    BackendConfig config_;
    std::unique_ptr<BackendServer> server_;
};

}  // namespace vantor::backend::testing
