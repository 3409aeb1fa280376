#pragma once
// Changes the file store could not write yet (another process held the file too long, the
// disk was full, ...). They are kept in order of effect, read back in place of the file's
// values, and written out together once the file takes writes again, so nothing the player
// earned is lost while the problem lasts.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantor {

class PendingChanges {
public:
    using Value = std::variant<int, float, std::string>;
    // What the pending changes say about a key: nothing (ask the file), gone, or a value.
    struct Lookup {
        bool known = false;
        const Value* value = nullptr;  // null with known: deleted
    };

    bool empty() const { return !clearedAll_ && changes_.empty(); }
    std::size_t size() const { return changes_.size() + (clearedAll_ ? 1 : 0); }

    void Set(std::string_view key, Value value);
    void Delete(std::string_view key);
    void DeleteAll();
    Lookup Find(std::string_view key) const;

    // Replays the changes: first the clearing, if any, then each key (a null value deletes).
    // Stops at the first step that returns false and reports false.
    bool Replay(const std::function<bool()>& clearAll,
                const std::function<bool(const std::string&, const Value*)>& apply) const;
    void Clear();

private:
    std::map<std::string, std::optional<Value>, std::less<>> changes_;
    bool clearedAll_ = false;
};

}  // namespace vantor
