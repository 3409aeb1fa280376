#pragma once
// Designer data (levels, targets, arrangements, items) read from JSON with errors that name
// the file and the field: "levels.json: groups[0].levels[3].starScores[1]: must be greater
// than the entry before it". A loader walks the document through DataField; the first
// problem ends the load with one DataError, which the loader's caller turns into a
// returned message (nothing throws across the loader's boundary).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace vantor {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value inside a loaded document, with the path that leads to it.
class DataField {
public:
    DataField(const nlohmann::json& value, std::shared_ptr<const std::string> file, std::string path)
        : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    const std::string& file() const { return *file_; }
    const nlohmann::json& json() const { return *value_; }

    // A member that must be there.
    DataField operator[](std::string_view key) const;
    // A member that may be left out.
    std::optional<DataField> Optional(std::string_view key) const;
    // Fails unless this is an object whose members are all among `allowed`: a misspelt field
    // would otherwise fall back to its default without a word. `what` names the thing
    // ("a ring target") in the message.
    void OnlyFields(std::initializer_list<std::string_view> allowed, std::string_view what) const;
    bool Has(std::string_view key) const;

    // Array access: Size() fails unless this is an array.
    std::size_t Size() const;
    DataField At(std::size_t index) const;

    int Int() const;
    int Int(int min, int max) const;  // both bounds included
    float Float() const;              // finite only
    float Float(float min, float max) const;
    bool Bool() const;
    std::string String() const;       // any string, empty allowed
    std::string Name() const;         // a non-empty string
    Vector3 Vec3() const;             // [x, y, z]
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels 0..1.
    Color ColorValue() const;

    // Optional members with a default.
    int Int(std::string_view key, int fallback) const;
    float Float(std::string_view key, float fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    std::string String(std::string_view key, std::string fallback) const;

    [[noreturn]] void Fail(std::string_view message) const;

private:
    const nlohmann::json* value_;
    std::shared_ptr<const std::string> file_;
    std::string path_;
};

// A parsed document. Open fails with a DataError naming the file when it is missing or is
// not JSON; `displayName` is what errors call the file (its name inside the data folder).
class DataDocument {
public:
    static DataDocument Open(const std::filesystem::path& file, std::string displayName);
    static DataDocument Parse(std::string_view text, std::string displayName);

    DataField root() const { return DataField(*json_, name_, ""); }

private:
    DataDocument(std::shared_ptr<const nlohmann::json> json, std::shared_ptr<const std::string> name)
        : json_(std::move(json)), name_(std::move(name)) {}
    std::shared_ptr<const nlohmann::json> json_;
    std::shared_ptr<const std::string> name_;
};

// A loader's boundary: runs `read` over the document in `file` (called by its file name) or
// in `text`, and returns the first problem as its message instead of throwing it.
std::optional<std::string> ReadDataDocument(const std::filesystem::path& file,
                                            const std::function<void(const DataField& root)>& read);
std::optional<std::string> ReadDataDocument(std::string_view text, const std::string& displayName,
                                            const std::function<void(const DataField& root)>& read);

}  // namespace vantor
