#include "platform/core/Routine.h"

#include <spdlog/spdlog.h>

namespace vantor {

void Routine::promise_type::unhandled_exception() noexcept {
    // A failing routine ends alone; the frame and the other routines go on.
    try {
        throw;
    } catch (const std::exception& e) {
        spdlog::error("routine ended by an exception: {}", e.what());
    } catch (...) {
        spdlog::error("routine ended by an unknown exception");
    }
    if (wait) wait->failed = true;
}

}  // namespace vantor
