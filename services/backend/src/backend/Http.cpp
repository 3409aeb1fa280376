#include "backend/Http.h"

#include "backend/Json.h"

namespace vantor::backend {

HttpResponse JsonReply(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

int StatusOf(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Invalid: return 400;
        case ErrorKind::Unauthorised: return 401;
        case ErrorKind::NotFound: return 404;
        case ErrorKind::Conflict: return 409;
        case ErrorKind::TooMany: return 429;
        case ErrorKind::Internal: return 500;
    }
    return 500;
}

HttpResponse ErrorReply(int status, std::string_view code, std::string_view message) {
    Json body = {{"error", code}, {"message", message}};
    // replace: a message may quote bytes of the request that are not UTF-8.
    return JsonReply(status, body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

HttpResponse ErrorReply(const Error& error) {
    static const std::string kInternalMessage = "the server could not complete the request";
    static constexpr std::string_view kCodes[] = {"invalid_request", "unauthorised",   "not_found",
                                                  "limit_reached",   "too_many_requests", "internal"};
    int status = StatusOf(error.kind);
    // Internal details stay in the log; the client learns only that it was our fault.
    const std::string& message = error.kind == ErrorKind::Internal ? kInternalMessage : error.message;
    return ErrorReply(status, kCodes[static_cast<int>(error.kind)], message);
}

}  // namespace vantor::backend
