#pragma once
// Records what the default logger emits while alive, so tests can check a failure was
// reported (once, at the right level) without scraping the console.
//
// The default logger gets one forwarding sink for the whole test program, at start-up, and
// captures come and go on that sink under its lock: adding a sink to the logger (or removing
// one) while a server thread of the test is logging is a data race that once ended a test in
// "pure virtual method called".
#include <algorithm>
#include <memory>
#include <mutex>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::test {

class LogCaptureHub final : public spdlog::sinks::base_sink<std::mutex> {
public:
    static const std::shared_ptr<LogCaptureHub>& instance() {
        static const std::shared_ptr<LogCaptureHub> hub = [] {
            auto made = std::make_shared<LogCaptureHub>();
            spdlog::default_logger()->sinks().push_back(made);
            return made;
        }();
        return hub;
    }
    void Add(spdlog::sinks::ringbuffer_sink_mt* capture) {
        std::lock_guard lock(mutex_);
        captures_.push_back(capture);
    }
    void Remove(spdlog::sinks::ringbuffer_sink_mt* capture) {
        std::lock_guard lock(mutex_);
        captures_.erase(std::remove(captures_.begin(), captures_.end(), capture), captures_.end());
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        for (auto* capture : captures_) capture->log(message);
    }
    void flush_() override {}

private:
    std::vector<spdlog::sinks::ringbuffer_sink_mt*> captures_;
};

// Installed before main, before any test starts a thread that logs.
inline const bool kLogCaptureHubInstalled = (LogCaptureHub::instance(), true);

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        LogCaptureHub::instance()->Add(sink_.get());
    }
    ~LogCapture() { LogCaptureHub::instance()->Remove(sink_.get()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Messages at `level` or above that contain `text`.
    size_t Count(spdlog::level::level_enum level, const std::string& text) const {
        const auto messages = sink_->last_raw();
        return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [&](const auto& msg) {
            return msg.level >= level &&
                   std::string_view(msg.payload.data(), msg.payload.size()).find(text) != std::string_view::npos;
        }));
    }
    bool Contains(spdlog::level::level_enum level, const std::string& text) const { return Count(level, text) > 0; }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace vantor::test
