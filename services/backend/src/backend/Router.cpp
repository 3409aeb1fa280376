/*
 * Finds the handler for a request by comparing its path, segment by segment, with the registered
 * patterns. Add splits a pattern once and keeps the pieces; Dispatch splits the request path into
 * views over the request's own text, so a lookup copies path text only for the placeholders of the
 * route that matches. Routes are tried in the order they were added, so a literal route must come
 * before a placeholder route that also fits it. ParseQuery stands apart and splits a query string.
 */
#include "backend/Router.h"

#include <array>
#include <cassert>

namespace vantor::backend {
namespace {

// Calls `f` with each non-empty segment of a path, in order.
template <class F>
void ForEachSegment(std::string_view path, F&& f) {
    // Runs of slashes count as one and those at either end are dropped: "/v1//a/" gives v1 and a.
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
            continue;
        }
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        f(path.substr(i, end - i));
        i = end;
    }
}

// A request path's segments without copying them; no route has more than kMaxSegments.
constexpr std::size_t kMaxSegments = 8;
struct PathSegments {
    std::array<std::string_view, kMaxSegments> segment{};
    std::size_t count = 0;
    bool tooLong = false;
};

PathSegments SegmentsOf(std::string_view path) {
    PathSegments out;
    ForEachSegment(path, [&](std::string_view segment) {
        // A ninth segment only sets the flag; without this test it would be written past the
        // array.
        if (out.count == kMaxSegments) out.tooLong = true;
        else out.segment[out.count++] = segment;
    });
    return out;
}

bool Matches(const std::vector<std::string>& pattern, const PathSegments& path) {
    if (path.tooLong || pattern.size() != path.count) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != "{}" && pattern[i] != path.segment[i]) return false;
    return true;
}

std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> segments;
    ForEachSegment(path, [&](std::string_view segment) { segments.emplace_back(segment); });
    return segments;
}

}  // namespace

void Router::Add(boost::beast::http::verb method, std::string pattern, Handler handler) {
    auto segments = Split(pattern);
    assert(segments.size() <= kMaxSegments);
    routes_.push_back({method, std::move(pattern), std::move(segments), std::move(handler)});
}

void Router::Dispatch(const HttpRequest& request, Reply reply, std::string& routeName) const {
    const PathSegments path = SegmentsOf(request.path);
    bool otherMethod = false;
    for (const Route& route : routes_) {
        if (!Matches(route.segments, path)) continue;
        // A later route may still take this path with the right method, so 405 waits until the
        // whole table is tried.
        if (route.method != request.method) {
            otherMethod = true;
            continue;
        }
        Params params;
        for (std::size_t i = 0; i < route.segments.size(); ++i)
            if (route.segments[i] == "{}") params.emplace_back(path.segment[i]);
        routeName = route.pattern;
        route.handler(request, params, std::move(reply));
        return;
    }
    routeName = "unmatched";
    if (otherMethod) reply(ErrorReply(405, "method_not_allowed", "this path does not take that method"));
    else reply(ErrorReply(404, "not_found", "no such route"));
}

// Splits at the first '=' and decodes nothing: "a=1=2&&b" gives a as "1=2" and b as empty text.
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
