/*
 * Runs the backend server in-process. Start returns immediately and leaves the slow work to the
 * starter thread, which makes sure of the token secret, starts the server with it and posts the
 * outcome to the main thread's queue. The starter writes server_ and the destructor reads it only
 * after joining, so that join is all the synchronisation the field has.
 */
#include "content/EmbeddedBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <random>

#include "backend/BackendServer.h"
#include "backend/Config.h"
#include "platform/core/MainThreadQueue.h"

namespace vantor {

namespace {

constexpr const char* kSecretFile = "token-secret";

// Two digits per byte, so 32 bytes give 64 characters. Only the low eight bits of each draw count:
// 0xaf appends "a", then "f".
std::string RandomHex(std::size_t bytes) {
    std::random_device device;  // the system's entropy, not the game's replayable seed
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned v = device() & 0xff;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

// Writes a sibling file and renames it over the target, so a reader finds either the old content
// or the complete new one. On failure the target stays as it was.
bool WriteOwnerOnly(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".new";
    ::unlink(temporary.c_str());
    // O_EXCL refuses an existing file, hence the unlink before it. The mode applies from creation,
    // so there is no moment when other users could read the secret.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure, and fsync comes before the rename so that the new name
    // never points at unflushed content.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

std::optional<std::string> EmbeddedBackend::EnsureTokenSecret(const std::filesystem::path& file, std::string& problem) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (auto secret = backend::LoadTokenSecret(file)) {
        // Nobody else on the machine may mint tokens in this player's name.
        struct stat info {};
        // 077 selects the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves 0
        // and is not touched.
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
        return *secret;
    }
    // Missing or unusable: a fresh one. Tokens made under an old one simply stop being accepted.
    const std::string secret = RandomHex(32);
    if (!WriteOwnerOnly(file, secret + "\n")) {
        problem = "cannot write the backend's token secret in " + file.parent_path().string();
        return std::nullopt;
    }
    return secret;
}

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::Start(std::filesystem::path folder, std::string version,
                                                        std::shared_ptr<MainThreadQueue> mainThread, Ready ready) {
    std::unique_ptr<EmbeddedBackend> embedded(new EmbeddedBackend());
    EmbeddedBackend* self = embedded.get();
    // The raw pointer stays valid because the destructor joins this thread before the object goes
    // away.
    self->starter_ = std::thread([self, folder = std::move(folder), version = std::move(version),
                                  mainThread = std::move(mainThread), ready = std::move(ready)] {
        std::string problem;
        std::optional<std::string> url;
        if (auto secret = EnsureTokenSecret(folder / kSecretFile, problem)) {
            backend::BackendConfig config;
            config.listenHost = "127.0.0.1";
            // Port 0 lets the system pick a free port; the real number is read back through Port()
            // for the address.
            config.listenPort = 0;
            config.dataDir = folder;
            config.tokenSecretFile = folder / kSecretFile;
            config.threads = 1;  // one player
            config.titleData["version"] = version;
            auto server = backend::BackendServer::Start(config, std::move(*secret));
            if (server) {
                url = "http://127.0.0.1:" + std::to_string((*server)->Port());
                self->server_ = std::move(*server);
            } else {
                problem = server.error().message;
            }
        }
        if (url)
            spdlog::info("embedded backend at {}", *url);
        else
            spdlog::error("the embedded backend did not start: {}", problem);
        mainThread->Post([ready, url, problem] { ready(url, problem); });
    });
    return embedded;
}

EmbeddedBackend::~EmbeddedBackend() {
    // A start still in progress is waited out, not cancelled; after the join server_ has its final
    // value.
    if (starter_.joinable()) starter_.join();
    server_.reset();  // shuts down and waits for the request threads
}

}  // namespace vantor
