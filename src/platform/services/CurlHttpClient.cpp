/*
 * Runs HTTP transfers on one background thread and hands each outcome back through the main-thread
 * queue. Send puts a Transfer in a mutex-guarded list and wakes the worker, whose loop takes the
 * list, starts each entry on a shared curl multi handle, drives them together and turns finished
 * ones into an HttpResponse. Shutdown clears a liveness flag first, then stops and joins the
 * thread, so replies already queued find the flag down and skip their callbacks.
 */
#include "platform/services/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vantor {

namespace {

// Handed to curl by address, hence not copyable and held by unique_ptr: moving the pointer between
// containers leaves the object where curl expects it.
struct Transfer {
    HttpRequest request;
    HttpClient::Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> body;
    bool overCap = false;

    Transfer(HttpRequest r, HttpClient::Done d) : request(std::move(r)), done(std::move(d)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t AppendBody(char* data, std::size_t, std::size_t bytes, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    // The body never exceeds the cap, so the subtraction can't wrap, where adding the two sizes
    // could. With a cap of 1000 and 900 bytes held, a chunk of 100 is taken and one of 101 aborts.
    if (bytes > transfer.request.maxBodyBytes - transfer.body.size()) {
        transfer.overCap = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    transfer.body.insert(transfer.body.end(), data, data + bytes);
    return bytes;
}

void RestrictProtocols(CURL* easy) {
    // Addresses come from other players: never let one (or its redirect) reach a file or
    // another protocol curl happens to speak.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

// Needs the easy handle still alive for the status, and runs once per transfer, since it may move
// the body out.
HttpResponse Finish(Transfer& transfer, CURLcode code) {
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    switch (code) {
        case CURLE_OK:
            // curl reports OK for a reply it received whole, whatever its status: a 304, or a 404
            // when keepErrorBody left FAILONERROR off, is sorted out here.
            if (status < 200 || status > 299) response.failure = HttpFailure::BadStatus;
            break;
        case CURLE_HTTP_RETURNED_ERROR: response.failure = HttpFailure::BadStatus; break;
        case CURLE_UNSUPPORTED_PROTOCOL: response.failure = HttpFailure::BadScheme; break;
        case CURLE_FILESIZE_EXCEEDED: response.failure = HttpFailure::TooLarge; break;
        case CURLE_OPERATION_TIMEDOUT: response.failure = HttpFailure::TimedOut; break;
        default: response.failure = HttpFailure::Network; break;
    }
    // A refusal by AppendBody comes back as a plain write error, which the switch files under
    // Network; overCap tells it apart.
    if (code == CURLE_WRITE_ERROR && transfer.overCap) response.failure = HttpFailure::TooLarge;
    if (response.failure == HttpFailure::Network) response.detail = curl_easy_strerror(code);
    const bool keep = response.ok() || (response.failure == HttpFailure::BadStatus && transfer.request.keepErrorBody);
    if (keep) response.body = std::move(transfer.body);
    return response;
}

}  // namespace

struct CurlHttpClient::Worker {
    std::shared_ptr<MainThreadQueue> mainThread;
    Options options;
    CURLM* multi = nullptr;
    // Read and cleared on the main thread only: a reply already posted when the client dies
    // must not reach its callback (the contract says it never runs then).
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    bool stopping = false;                            // guarded by mutex
    std::thread thread;

    Worker(std::shared_ptr<MainThreadQueue> queue, Options opts) : mainThread(std::move(queue)), options(opts) {
        static std::once_flag globalInit;
        std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started last, since Run uses multi and the other members at once.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        *alive = false;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        // Only after the join: Run uses multi until it returns, and frees its active transfers
        // there.
        curl_multi_cleanup(multi);
    }

    // Called on the worker thread, once per transfer because it moves done out. The closure holds
    // only a weak reference to the flag, so a queued reply doesn't depend on the Worker's memory.
    void Deliver(Transfer& transfer, HttpResponse response) {
        mainThread->Post([alive = std::weak_ptr<bool>(alive), done = std::move(transfer.done),
                          response = std::move(response)]() mutable {
            if (auto live = alive.lock(); live && *live) done(std::move(response));
        });
    }

    bool Begin(Transfer& transfer) {
        transfer.easy = curl_easy_init();
        if (!transfer.easy) return false;
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals belong to the game, not a worker
        RestrictProtocols(easy);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
        const auto timeout = transfer.request.timeout.value_or(options.timeout);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        // Fails on the status line, before an error page's body is read, unless the caller
        // wants that body.
        if (!transfer.request.keepErrorBody) curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        const HttpRequest& request = transfer.request;
        if (request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.method == "POST" || !request.body.empty()) {
            // The transfer keeps the request (and its body) alive until curl is done with it.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            // With the size given, curl doesn't look for a terminating zero: a body containing
            // zero bytes goes out whole, and an empty POST sends length 0.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before a body: our servers answer at once.
        transfer.headers = curl_slist_append(transfer.headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        // Catches a reply whose announced length is too big before its body is read; AppendBody
        // counts the bytes that actually arrive.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.request.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        return curl_multi_add_handle(multi, easy) == CURLM_OK;
    }

    void Run() {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Swapping keeps the lock short, so Send on the main thread doesn't wait for
                // curl's setup calls.
                fresh.swap(incoming);
            }
            for (auto& transfer : fresh) {
                if (Begin(*transfer)) {
                    active.emplace(transfer->easy, std::move(transfer));
                } else {
                    HttpResponse failed;
                    failed.failure = HttpFailure::Network;
                    failed.detail = "could not start the transfer";
                    Deliver(*transfer, std::move(failed));
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result;  // `message` dies with the removal
                curl_multi_remove_handle(multi, easy);
                // Taking the node out keeps the Transfer alive through Finish and Deliver; its
                // easy handle and headers are freed at the end of this pass.
                auto done = active.extract(easy);
                Deliver(*done.mapped(), Finish(*done.mapped(), code));
            }
            // Woken early by a new request or by shutdown.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // An easy handle must leave multi before it is cleaned up, which happens as active goes
        // out of scope. No callbacks are posted for these.
        for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
    }
};

CurlHttpClient::CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread)
    : CurlHttpClient(std::move(mainThread), Options{}) {}

CurlHttpClient::CurlHttpClient(std::shared_ptr<MainThreadQueue> mainThread, Options options)
    : worker_(std::make_unique<Worker>(std::move(mainThread), options)) {}

// Defaulted here, where Worker is a complete type and unique_ptr can delete it.
CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::Send(HttpRequest request, Done done) {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::make_unique<Transfer>(std::move(request), std::move(done)));
    }
    // A wakeup sent while the worker is busy makes its next poll return at once, so the request
    // doesn't sit out the one-second wait.
    curl_multi_wakeup(worker_->multi);
}

}  // namespace vantor
