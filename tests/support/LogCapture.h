#pragma once
// Records what the default logger emits while alive, so tests can check a failure was
// reported (once, at the right level) without scraping the console.
#include <algorithm>
#include <memory>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>

namespace vantor::test {

class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        spdlog::default_logger()->sinks().push_back(sink_);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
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
