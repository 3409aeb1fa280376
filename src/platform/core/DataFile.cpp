/*
 * Reads JSON through small cursors that know their own path, so a failed check can name the file
 * and the field. Parsing builds a document, its root gives the first field, and lookups by key or
 * index give further fields with a longer path. Typed getters check the kind and range of a value
 * before converting it, and throw a DataError through Fail. ReadDataDocument wraps opening,
 * parsing and the caller's reading, and turns exceptions into a returned message.
 */
#include "platform/core/DataFile.h"

#include <algorithm>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace vantor {

namespace {

// The top level has an empty path, so its members get no leading dot: "" and "groups" give
// "groups", while "groups[0]" and "name" give "groups[0].name".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

const char* KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "true/false";
        default: return "a number";
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Never returns, so code after a failed check can rely on what was checked.
void DataField::Fail(std::string_view message) const {
    throw DataError(*file_ + ": " + (path_.empty() ? std::string("(top level)") : path_) + ": " + std::string(message));
}

DataField DataField::operator[](std::string_view key) const {
    if (!value_->is_object()) Fail(std::string("must be an object, not ") + KindOf(*value_));
    auto it = value_->find(key);
    // There is no value to point at, so a temporary field borrows the parent's value. Only its
    // path matters: the error then names the absent member and not the object around it.
    if (it == value_->end()) DataField(*value_, file_, Join(path_, key)).Fail("missing");
    return DataField(*it, file_, Join(path_, key));
}

std::optional<DataField> DataField::Optional(std::string_view key) const {
    if (!value_->is_object()) Fail(std::string("must be an object, not ") + KindOf(*value_));
    auto it = value_->find(key);
    // Only an absent member counts as left out. One that is present as null is returned as a
    // field, and its typed getters will fail.
    if (it == value_->end()) return std::nullopt;
    return DataField(*it, file_, Join(path_, key));
}

// Unlike Optional, this answers false on a value that is not an object instead of failing.
bool DataField::Has(std::string_view key) const { return value_->is_object() && value_->contains(key); }

std::size_t DataField::Size() const {
    if (!value_->is_array()) Fail(std::string("must be a list, not ") + KindOf(*value_));
    return value_->size();
}

DataField DataField::At(std::size_t index) const {
    // Size() runs first and rejects anything but a list, so the indexing below always works on an
    // array and within its bounds.
    if (index >= Size()) Fail("has no entry " + std::to_string(index));
    return DataField((*value_)[index], file_, path_ + "[" + std::to_string(index) + "]");
}

int DataField::Int() const {
    return Int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int DataField::Int(int min, int max) const {
    // Numbers written with a fraction or exponent are refused, even 3.0, because the parser stores
    // them as floating point.
    if (!value_->is_number_integer()) Fail(std::string("must be a whole number, not ") + KindOf(*value_));
    const auto v = value_->get<std::int64_t>();
    // The comparison is made in 64 bits, before narrowing. 4294967297 is therefore reported as out
    // of range instead of being cut down to a valid-looking int.
    if (v < min || v > max)
        Fail("must be from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + std::to_string(v));
    return static_cast<int>(v);
}

float DataField::Float() const {
    if (!value_->is_number()) Fail(std::string("must be a number, not ") + KindOf(*value_));
    const double v = value_->get<double>();
    // Checked as a double, because a value such as 1e39 is finite there but does not fit in a
    // float.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) Fail("must be a finite number");
    return static_cast<float>(v);
}

float DataField::Float(float min, float max) const {
    const float v = Float();
    if (v < min || v > max) {
        std::ostringstream msg;
        msg << "must be from " << min << " to " << max << ", not " << v;
        Fail(msg.str());
    }
    return v;
}

bool DataField::Bool() const {
    if (!value_->is_boolean()) Fail(std::string("must be true or false, not ") + KindOf(*value_));
    return value_->get<bool>();
}

std::string DataField::String() const {
    if (!value_->is_string()) Fail(std::string("must be a text, not ") + KindOf(*value_));
    return value_->get<std::string>();
}

std::string DataField::Name() const {
    std::string s = String();
    if (s.empty()) Fail("must not be empty");
    return s;
}

Vector3 DataField::Vec3() const {
    // Size() also rejects a value that is not a list, with its own message.
    if (Size() != 3) Fail("must be a list of three numbers [x, y, z]");
    return {At(0).Float(), At(1).Float(), At(2).Float()};
}

Color DataField::ColorValue() const {
    if (value_->is_string()) {
        const std::string s = value_->get<std::string>();
        // Seven characters are # plus three pairs of digits, nine add a pair for alpha. The size
        // is tested first, so s[0] is not read from an empty string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail("must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float channels[4] = {1, 1, 1, 1};
        // i starts after the # and steps over digit pairs while c counts channels. "#ff8000" gives
        // 255, 128 and 0, so about 1, 0.502 and 0; alpha keeps its initial 1.
        for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) Fail("must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
            channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    const std::size_t n = Size();
    // In list form the channels are already fractions, so 255 fails the 0 to 1 check instead of
    // being scaled.
    if (n != 3 && n != 4) Fail("must be a colour [r, g, b] or [r, g, b, a]");
    Color c{At(0).Float(0, 1), At(1).Float(0, 1), At(2).Float(0, 1), 1};
    if (n == 4) c.a = At(3).Float(0, 1);
    return c;
}

int DataField::Int(std::string_view key, int fallback) const {
    // The fallback covers only an absent member. A member of the wrong kind still fails, so a
    // mistake in the data is not hidden by the default.
    auto f = Optional(key);
    return f ? f->Int() : fallback;
}

float DataField::Float(std::string_view key, float fallback) const {
    auto f = Optional(key);
    return f ? f->Float() : fallback;
}

bool DataField::Bool(std::string_view key, bool fallback) const {
    auto f = Optional(key);
    return f ? f->Bool() : fallback;
}

std::string DataField::String(std::string_view key, std::string fallback) const {
    auto f = Optional(key);
    return f ? f->String() : fallback;
}

void DataField::OnlyFields(std::initializer_list<std::string_view> allowed, std::string_view what) const {
    if (!json().is_object()) Fail("must be an object");
    for (const auto& item : json().items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            (*this)[item.key()].Fail("is not a field of " + std::string(what));
}

DataDocument DataDocument::Open(const std::filesystem::path& file, std::string displayName) {
    // Binary mode keeps line endings as they are, so the byte offset in a parse error matches the
    // file on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(displayName + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), std::move(displayName));
}

DataDocument DataDocument::Parse(std::string_view text, std::string displayName) {
    std::shared_ptr<nlohmann::json> json;
    try {
        json = std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::parse_error& e) {
        // The byte offset is what lets a designer find the stray comma.
        throw DataError(displayName + ": is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    // Fields share ownership of the name but hold only a plain pointer into the JSON, so the
    // document must outlive the fields taken from it.
    return DataDocument(std::move(json), std::make_shared<const std::string>(std::move(displayName)));
}

namespace {

std::optional<std::string> ReadGuarded(const std::string& displayName, const std::function<DataDocument()>& open,
                                       const std::function<void(const DataField& root)>& read) {
    try {
        // The temporary document lives until this full expression ends, which covers the whole
        // call to read. A DataField kept after that would point into freed JSON; copy out the
        // values instead.
        read(open().root());
    } catch (const DataError& error) {
        // A DataError already carries the file name. Other exceptions, caught below, do not, so it
        // is added there. DataError must come first, since it is itself a std::exception.
        return std::string(error.what());
    } catch (const std::exception& error) {
        return displayName + ": " + error.what();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadDataDocument(const std::filesystem::path& file,
                                            const std::function<void(const DataField& root)>& read) {
    const std::string name = file.filename().string();
    // Opening is passed as a function so that it runs inside the guarded block, where a missing
    // file becomes a message too.
    return ReadGuarded(name, [&] { return DataDocument::Open(file, name); }, read);
}

std::optional<std::string> ReadDataDocument(std::string_view text, const std::string& displayName,
                                            const std::function<void(const DataField& root)>& read) {
    return ReadGuarded(displayName, [&] { return DataDocument::Parse(text, displayName); }, read);
}

}  // namespace vantor
