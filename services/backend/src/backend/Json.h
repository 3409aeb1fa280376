#pragma once
// Request bodies are checked field by field: an object with only the known fields, each of
// the expected type and size. Anything else is refused with a message naming the field.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/Result.h"
#include "common/JsonText.h"

namespace vantor::backend {

using Json = nlohmann::json;

constexpr int kMaxJsonDepth = 8;

// The body as a JSON object whose fields are all in `known`. An empty body counts as {}
// when allowEmpty.
Result<Json> ParseObject(std::string_view body, std::initializer_list<std::string_view> known, bool allowEmpty = false);

// A string field of at most maxBytes valid UTF-8; nullopt in the result when absent and
// not required.
Result<std::optional<std::string>> StringField(const Json& object, std::string_view name, std::size_t maxBytes,
                                               bool required);
Result<std::optional<bool>> BoolField(const Json& object, std::string_view name);

// Replies written directly rather than built as a Json append their strings with this.
using common::AppendJsonString;

bool IsValidUtf8(std::string_view text);
// Valid UTF-8 without control characters.
bool IsPrintableUtf8(std::string_view text);
std::size_t CodePoints(std::string_view utf8);

}  // namespace vantor::backend
