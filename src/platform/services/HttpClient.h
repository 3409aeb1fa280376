#pragma once
// The game's way to speak HTTP(S): downloads (GET) and the backend's JSON calls (any
// method, a body, request headers). Game code sees only this interface; the libcurl back end
// is CurlHttpClient, and tests may put a fake behind it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/HttpResponse.h"

namespace vantor {

struct HttpRequest {
    std::string url;
    std::string method = "GET";  // "GET", "POST", ...
    // Sent as given. Secrets (an Authorization header) are never logged by the client.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent when not empty, or always for POST
    // A reply whose body grows (or is announced) past this fails as TooLarge.
    std::size_t maxBodyBytes = 1024 * 1024;
    // The whole exchange; unset: the client's own limit.
    std::optional<std::chrono::milliseconds> timeout;
    // A non-2xx reply still fails as BadStatus, but keeps its body: an API's error replies
    // say what went wrong.
    bool keepErrorBody = false;
};

class HttpClient {
public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;

    // Starts a request. Thread: main thread. `done` never runs inside Send: it runs later on
    // the main loop (during Engine::Tick), exactly once, unless the client or the engine is
    // destroyed first, in which case it never runs. It runs even if whoever asked is gone,
    // so bind it to a Handle or check liveness in it.
    virtual void Send(HttpRequest request, Done done) = 0;

    // Send as a GET.
    void Get(HttpRequest request, Done done) {
        request.method = "GET";
        Send(std::move(request), std::move(done));
    }
};

}  // namespace vantor
