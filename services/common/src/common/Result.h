#pragma once
// Failures are values in the services: storage, parsing, crypto and token checks return a
// Result the caller must look at; the backend turns the error into a 4xx/5xx reply.
#include <optional>
#include <string>
#include <utility>

namespace vantor::common {

enum class ErrorKind {
    Invalid,      // the caller sent something we refuse (400)
    Unauthorised, // missing, forged or expired ticket (401)
    NotFound,     // no such account, view or route (404)
    Conflict,     // a limit of stored data was reached (409)
    TooMany,      // a rate limit was hit (429)
    Internal,     // storage or system failure (500)
};

struct Error {
    ErrorKind kind = ErrorKind::Internal;
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const Error& error() const { return error_; }

private:
    std::optional<T> value_;
    Error error_;
};

// For operations that only succeed or fail.
struct Done {};
using Status = Result<Done>;
inline Status Ok() { return Done{}; }

}  // namespace vantor::common
