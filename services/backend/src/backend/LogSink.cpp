/*
 * Collects formatted log lines in buffer_ and writes them to standard error in batches; spdlog's
 * base_sink holds mutex_ around sink_it_ and flush_, while the destructor takes it itself.
 */
#include "backend/LogSink.h"

#include <unistd.h>

#include <cerrno>

namespace vantor::backend {

BufferedStderrSink::~BufferedStderrSink() {
    std::lock_guard lock(mutex_);
    WriteOut();
}

void BufferedStderrSink::sink_it_(const spdlog::details::log_msg& message) {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    buffer_.append(formatted.data(), formatted.size());
    if (buffer_.size() >= kFlushBytes) WriteOut();
}

void BufferedStderrSink::flush_() { WriteOut(); }

// Needs mutex_ held. write may take only part of the buffer, so done marks where the next call
// resumes.
void BufferedStderrSink::WriteOut() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(STDERR_FILENO, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a closed or broken standard error: the lines are dropped, never blocked on
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

}  // namespace vantor::backend
