#pragma once
// Standard error, buffered: a busy server writes one log line per request, and a write call per
// line cost about as much as answering a leaderboard read. Lines are held in memory and
// written in batches: when the buffer fills, on every warning or worse, on a periodic flush
// (ConfigureLogging sets it) and when the logger is flushed or dropped at exit. The order of
// lines is kept. Thread-safe (spdlog's mutex sink).
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace vantor::backend {

class BufferedStderrSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    static constexpr std::size_t kFlushBytes = 32 * 1024;
    ~BufferedStderrSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    void WriteOut();
    std::string buffer_;
};

}  // namespace vantor::backend
