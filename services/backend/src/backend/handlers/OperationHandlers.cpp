// Liveness and metrics for operators; no ticket needed.
#include "backend/handlers/Services.h"

namespace vantor::backend {

void AddOperationRoutes(Router& router, Services& services) {
    namespace http = boost::beast::http;
    router.Add(http::verb::get, "/healthz", [&services](const HttpRequest&, const Params&, Reply reply) {
        // Healthy means the database answers, not merely that the process runs.
        auto probe = services.storage.AccountExists(1);
        if (!probe) {
            spdlog::error("health probe failed error=\"{}\"", probe.error().message);
            return reply(ErrorReply(503, "unavailable", "storage does not answer"));
        }
        reply(JsonReply(200, R"({"status":"ok"})"));
    });
    router.Add(http::verb::get, "/metrics", [&services](const HttpRequest&, const Params&, Reply reply) {
        HttpResponse response = JsonReply(200, services.metrics.Render());
        response.contentType = "text/plain; version=0.0.4";
        reply(std::move(response));
    });
}

}  // namespace vantor::backend
