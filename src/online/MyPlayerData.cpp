/*
 * Builds the string records an account publishes and passes them to the current backend as a
 * single public write. The helpers only assemble maps. The upload keeps no state, so calling it on
 * a temporary object is enough.
 */
#include "online/MyPlayerData.h"

#include <spdlog/spdlog.h>

#include "online/BackendApi.h"
#include "online/StaticStrings.h"
#include "profile/TimeManager.h"

namespace vantor {

MyPlayerData::Fields MyPlayerData::InitialUserData(bool fb) {
    // TitleFirstLoginKey doubles as a marker: OnlineManager tests for its presence, not its value,
    // to tell whether this record was ever written.
    return {{TotalEarningsKey, "0"},
            {RankKey, std::to_string(fb ? StaticStrings::initCoinsCountFacebook : StaticStrings::initCoinsCountGuest)},
            {AvatarIndexKey, fb ? "fb" : "0"},
            {GamesPlayedKey, "0"},
            {TwoPlayerWinsKey, "0"},
            {TitleFirstLoginKey, "1"},
            {FortuneWheelLastFreeKey, TimeManager::Format(TimeManager::Now())}};
}

MyPlayerData::Fields MyPlayerData::Merged(Fields under, const Fields& over) {
    // With under {Rank: "0", GamesPlayed: "0"} and over {Rank: "3"}, the result is {Rank: "3",
    // GamesPlayed: "0"}.
    for (const auto& [key, value] : over) under[key] = value;
    return under;
}

void MyPlayerData::UpdateUserData(const Fields& data) {
    BackendApi* api = BackendApi::current();
    if (!api) {
        spdlog::info("Data updated error no backend");
        return;
    }
    std::map<std::string, std::optional<std::string>> values(data.begin(), data.end());
    api->UpdateUserData(values, UserDataPermission::Public, [](const BackendStatus& status) {
        if (status.ok())
            spdlog::info("Data updated successfull ");
        else
            spdlog::info("Data updated error {}", status.message);
    });
}

}  // namespace vantor
