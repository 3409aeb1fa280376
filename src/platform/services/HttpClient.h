#pragma once
// The game's way to fetch things over HTTP(S). Game code sees only this interface; the
// libcurl back end is CurlHttpClient, and tests may put a fake behind it.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/services/HttpResponse.h"

namespace vantor {

struct HttpRequest {
    std::string url;
    // A reply whose body grows (or is announced) past this fails as TooLarge.
    std::size_t maxBodyBytes = 1024 * 1024;
};

class HttpClient {
public:
    using Done = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;

    // Starts a GET. Thread: main thread. `done` never runs inside Get: it runs later on the
    // main loop (during Engine::Tick), exactly once, unless the client or the engine is
    // destroyed first, in which case it never runs. It runs even if whoever asked is gone,
    // so bind it to a Handle or check liveness in it.
    virtual void Get(HttpRequest request, Done done) = 0;
};

}  // namespace vantor
