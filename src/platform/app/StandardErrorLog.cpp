/*
 * Makes a stderr logger spdlog's default, keeping the current level; call it once, since spdlog
 * refuses duplicate names.
 */
#include "platform/app/StandardErrorLog.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace vantor {

void LogToStandardError() {
    auto logger = spdlog::stderr_color_mt("vantor");
    logger->set_level(spdlog::get_level());
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace vantor
