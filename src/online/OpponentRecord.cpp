/*
 * Turns user data and room properties received from the network into checked values, or refuses
 * them. The opponent side is lenient: once the account type and name requirement are met, a bad
 * name, avatar index or picture address falls back to a default. The room side is strict, and one
 * bad property refuses the whole set. Both work only on their arguments and keep no state between
 * calls.
 */
#include "online/OpponentRecord.h"

#include <algorithm>
#include <charconv>

#include "match/ShootingWindList.h"
#include "online/MyPlayerData.h"

namespace vantor {

namespace {

// The pointer refers into `data`, so it is valid only while that entry stays in place.
const std::string* Value(const UserData& data, const std::string& key) {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second.value;
}

// The whole text must be one number: "-3" passes, while "12a", " 5", "+5" and a value too large
// for long long give nullopt.
std::optional<long long> Integer(std::string_view text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// An entry is "0", "-1" or names joined by ';'. "a;b" passes, but "a;" fails because the piece
// after the last ';' is empty.
bool IsShotEntry(std::string_view entry) {
    if (entry == "0" || entry == "-1") return true;
    if (entry.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = entry.find(';', start);
        const std::string_view name = entry.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (name.empty() || name.size() > 64) return false;
        for (const char c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == ',' || c == ':') return false;
        if (at == std::string_view::npos) return true;
        start = at + 1;
    }
}

}  // namespace

std::optional<OpponentRecord> OpponentData::Read(const UserData& data, int avatarCount) {
    const std::string* logged = Value(data, MyPlayerData::LoggedTypeKey);
    if (!logged) return std::nullopt;
    const std::string* name = Value(data, MyPlayerData::PlayerName);
    // A Facebook account may lack a name and then gets kDefaultName; other account types are
    // refused without one.
    if (*logged != "Facebook" && !name) return std::nullopt;

    OpponentRecord record;
    record.name = name ? CleanName(*name) : std::string();
    if (record.name.empty()) record.name = kDefaultName;
    bool byAddress = false;
    if (const std::string* avatar = Value(data, MyPlayerData::AvatarIndexKey)) {
        if (*avatar == "fb") {
            byAddress = true;
        } else if (auto index = Integer(*avatar)) {
            // Clamped as long long before the cast, so a huge number cannot wrap. With avatarCount
            // 5, an index of 9 becomes 4 and -3 becomes 0.
            const long long top = avatarCount > 0 ? avatarCount - 1 : 0;
            record.avatarIndex = static_cast<int>(std::clamp<long long>(*index, 0, top));
        }
    }
    // An address that fails the check leaves avatarUrl unset and avatarIndex at 0.
    if (byAddress)
        if (const std::string* url = Value(data, "PlayerAvatarUrl"); url && IsWebAddress(*url)) record.avatarUrl = *url;
    return record;
}

std::string OpponentData::CleanName(std::string_view raw) {
    std::string out;
    bool inTag = false;
    for (const char c : raw) {
        if (c == '<') {
            inTag = true;
            continue;
        }
        // An unclosed '<' swallows the rest of the name: "Al<b" becomes "Al".
        if (inTag) {
            if (c == '>') inTag = false;
            continue;
        }
        if (c == '>' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        out += c;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    // Count characters, not bytes: a cut never splits a UTF-8 sequence.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut lands on
        // the first byte of the character past the limit.
        if ((static_cast<unsigned char>(out[i]) & 0xc0) == 0x80) continue;
        if (characters == kMaxNameCharacters) {
            out.resize(i);
            break;
        }
        ++characters;
    }
    return out;
}

bool OpponentData::IsWebAddress(std::string_view url) {
    if (url.size() > kMaxUrlBytes) return false;
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool RoomCheck::IsRound(std::string_view round) {
    if (round.empty()) return true;
    if (round.size() > kMaxRoundBytes) return false;
    int entries = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = round.find(',', start);
        if (!IsShotEntry(round.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)))
            return false;
        ++entries;
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    // Nine commas make ten entries, so a trailing comma adds an empty one and fails.
    return entries == ShootingWindList::kEntries;
}

std::optional<RoomSettings> RoomCheck::Read(const nlohmann::json& props, int levelCount,
                                            const std::function<bool(std::string_view)>& knownScene) {
    if (!props.is_object()) return std::nullopt;
    auto scene = props.find("scene");
    auto level = props.find("gamelvl");
    auto wind = props.find("wind");
    auto round = props.find("Round");
    // Types are checked first because get<>() throws on a mismatch.
    if (scene == props.end() || !scene->is_string() || level == props.end() || !level->is_number_integer() ||
        wind == props.end() || !wind->is_string())
        return std::nullopt;
    RoomSettings settings;
    settings.scene = scene->get<std::string>();
    // An empty knownScene refuses every scene; calling it would throw.
    if (!knownScene || !knownScene(settings.scene)) return std::nullopt;
    const long long index = level->get<long long>();
    if (index < 0 || index >= levelCount) return std::nullopt;
    settings.gamelvl = static_cast<int>(index);
    settings.wind = wind->get<std::string>();
    if (!ShootingWindList::Parse(settings.wind)) return std::nullopt;
    // "Round" may be absent, which leaves settings.round empty.
    if (round != props.end()) {
        if (!round->is_string() || !IsRound(round->get_ref<const std::string&>())) return std::nullopt;
        settings.round = round->get<std::string>();
    }
    return settings;
}

}  // namespace vantor
