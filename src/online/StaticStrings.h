#pragma once
// The online settings the game reads, fixed for a release. The identifiers are deployment
// settings: our backend does not need a title identifier (one server serves one title) and
// the room server admits by the realtime token, but both are kept in the forms the services
// expect so a deployment can route by them.
namespace vantor {

struct StaticStrings {
    static constexpr float WaitTimeUntilStartWithBots = 20.0f;
    static constexpr const char* BackendTitleID = "5B1E7";
    static constexpr const char* RealtimeAppID = " 3f6c2a8e-91d4-4b7a-a0e5-6d2c9b1f7e40 ";
    static constexpr int initCoinsCountGuest = 5000;
    static constexpr int initCoinsCountFacebook = 20000;
    static constexpr float realtimeDisconnectTimeout = 0.2f;
    static constexpr float realtimeDisconnectTimeoutLong = 300.0f;
};

}  // namespace vantor
