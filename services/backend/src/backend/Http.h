#pragma once
// The request and reply as handlers see them: plain values, no sockets.
#include <functional>
#include <map>
#include <string>

#include <boost/beast/http/verb.hpp>

#include "backend/Result.h"

namespace vantor::backend {

struct HttpRequest {
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string path;
    std::map<std::string, std::string> query;
    std::string body;
    std::string authorization;  // the header's value; never logged
    std::string remoteAddress;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string account;  // for the request log line only: the authenticated account, if any
};

// Called exactly once, from any thread.
using Reply = std::function<void(HttpResponse)>;

HttpResponse JsonReply(int status, std::string body);
// {"error": code, "message": message} with the status of the error's kind.
HttpResponse ErrorReply(const Error& error);
HttpResponse ErrorReply(int status, std::string_view code, std::string_view message);
int StatusOf(ErrorKind kind);

}  // namespace vantor::backend
