#pragma once
// Maps method + path to a handler. Patterns are literal segments and "{}" placeholders, whose
// text is handed to the handler in order (e.g. "/v1/leaderboard/{}/around/{}").
#include <string>
#include <string_view>
#include <vector>

#include "backend/Http.h"

namespace vantor::backend {

using Params = std::vector<std::string>;
using Handler = std::function<void(const HttpRequest&, const Params&, Reply)>;

class Router {
public:
    void Add(boost::beast::http::verb method, std::string pattern, Handler handler);
    // Runs the matching handler, or replies 404 / 405. routeName gets the pattern that
    // matched ("unmatched" otherwise) for logs and metrics.
    void Dispatch(const HttpRequest& request, Reply reply, std::string& routeName) const;

private:
    struct Route {
        boost::beast::http::verb method;
        std::string pattern;
        std::vector<std::string> segments;
        Handler handler;
    };
    std::vector<Route> routes_;
};

// "a=1&b=2" into a map; later duplicates win.
std::map<std::string, std::string> ParseQuery(std::string_view query);

}  // namespace vantor::backend
