#pragma once
// The player's published user data at the backend: the key names, the first record of a new
// account, and the upload. The local profile is the truth; this is a copy others read
// (an opponent's name, avatar and counters), so every write is public.
// Thread: main thread only.
#include <map>
#include <string>

namespace vantor {

class MyPlayerData {
public:
    using Fields = std::map<std::string, std::string>;

    static constexpr const char* TitleFirstLoginKey = "TitleFirstLogin";
    static constexpr const char* TotalEarningsKey = "TotalEarnings";
    static constexpr const char* GamesPlayedKey = "GamesPlayed";
    static constexpr const char* TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr const char* PlayerName = "PlayerName";
    static constexpr const char* RankKey = "Rank";
    static constexpr const char* AvatarIndexKey = "AvatarIndex";
    static constexpr const char* FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";
    static constexpr const char* LoggedTypeKey = "LoggedType";
    static constexpr const char* PlayerAvatarUrlKey = "PlayerAvatarUrl";
    static constexpr const char* kGuest = "Guest";

    // The first record of an account. "Rank" holds the starting coins here, as it always has.
    static Fields InitialUserData(bool fb);
    // `over` wins wherever both have a key: the first record and the login's snapshot go up
    // as one write, so no order of replies can let the older values win.
    static Fields Merged(Fields under, const Fields& over);

    // Uploads `data` as public user data; logs how it went. Without a backend, nothing.
    void UpdateUserData(const Fields& data);
};

}  // namespace vantor
