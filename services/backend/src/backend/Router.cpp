#include "backend/Router.h"

namespace vantor::backend {
namespace {

std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
            continue;
        }
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        segments.emplace_back(path.substr(i, end - i));
        i = end;
    }
    return segments;
}

bool Matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path, Params& params) {
    if (pattern.size() != path.size()) return false;
    params.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "{}") params.push_back(path[i]);
        else if (pattern[i] != path[i]) return false;
    }
    return true;
}

}  // namespace

void Router::Add(boost::beast::http::verb method, std::string pattern, Handler handler) {
    auto segments = Split(pattern);
    routes_.push_back({method, std::move(pattern), std::move(segments), std::move(handler)});
}

void Router::Dispatch(const HttpRequest& request, Reply reply, std::string& routeName) const {
    auto path = Split(request.path);
    Params params;
    bool otherMethod = false;
    for (const Route& route : routes_) {
        if (!Matches(route.segments, path, params)) continue;
        if (route.method != request.method) {
            otherMethod = true;
            continue;
        }
        routeName = route.pattern;
        route.handler(request, params, std::move(reply));
        return;
    }
    routeName = "unmatched";
    if (otherMethod) reply(ErrorReply(405, "method_not_allowed", "this path does not take that method"));
    else reply(ErrorReply(404, "not_found", "no such route"));
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i <= query.size()) {
        std::size_t end = query.find('&', i);
        if (end == std::string_view::npos) end = query.size();
        std::string_view pair = query.substr(i, end - i);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos) out[std::string(pair)] = "";
            else out[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
        }
        i = end + 1;
    }
    return out;
}

}  // namespace vantor::backend
