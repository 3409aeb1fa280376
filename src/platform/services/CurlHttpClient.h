#pragma once
// HttpClient on libcurl. One worker thread runs every transfer at once (a slow server holds
// up nobody else) and posts each result to the engine's main-thread queue.
//
// Rules for every request: http and https only, for redirects too; at most `maxRedirects`
// redirects; the whole exchange within `timeout` (or the request's own); a body past the
// request's cap is cut off as soon as it passes it (and refused from its Content-Length
// before that); a status other than 2xx fails. Requests carry their method, headers and
// body as given.
//
// Thread: construct, Send and destroy on the main thread. Destruction aborts transfers in
// flight and waits for the worker; their callbacks never run.
#include <chrono>
#include <memory>

#include "platform/core/MainThreadQueue.h"
#include "platform/services/HttpClient.h"

namespace vantor {

class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        std::chrono::milliseconds timeout{10'000};
        int maxRedirects = 5;
    };

    explicit CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread);
    CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread, Options options);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(HttpRequest request, Done done) override;

private:
    struct Worker;  // keeps curl out of this header
    std::unique_ptr<Worker> worker_;
};

}  // namespace vantor
