// House adverts and the rewarded-view receipt.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"

namespace vantor::backend::testing {
namespace {

// Goes through the three kinds with one account and checks the fields a client needs to show an
// advert, then the timing fields that belong to one kind each.
TEST(AdsApi, EveryKindServesAHouseCreativeWithAViewId) {
    TestBackend backend;
    Login login = backend.LoginAs("viewer");
    for (const char* kind : {"interstitial", "rewarded", "native"}) {
        HttpResult reply = backend.Get(std::string("/v1/ads/") + kind, login.ticket);
        ASSERT_EQ(reply.status, 200) << kind;
        Json ad = reply.json();
        EXPECT_EQ(ad["kind"], kind);
        // The view id is what the completion route takes in its path, so its length is part of the
        // contract.
        EXPECT_EQ(ad["viewId"].get<std::string>().size(), 32u);
        for (const char* field : {"id", "headline", "body", "callToAction", "advertiser", "image"})
            EXPECT_FALSE(ad["creative"][field].get<std::string>().empty()) << kind << " " << field;
    }
    EXPECT_EQ(backend.Get("/v1/ads/rewarded", login.ticket).json()["durationSeconds"], 10);
    EXPECT_EQ(backend.Get("/v1/ads/interstitial", login.ticket).json()["closeAfterSeconds"], 3);
    // An unknown kind is a 404, not a fallback to some other advert.
    EXPECT_EQ(backend.Get("/v1/ads/banner", login.ticket).status, 404);
}

// Completing a view twice is not an error: the repeat gets a normal answer with "granted":false,
// so a client that lost the first reply can simply ask again.
TEST(AdsApi, ARewardedViewIsGrantedOnceEvenAcrossRestarts) {
    TestBackend backend;
    Login login = backend.LoginAs("viewer");
    std::string view = backend.Get("/v1/ads/rewarded", login.ticket).json()["viewId"];
    std::string complete = "/v1/ads/rewarded/" + view + "/complete";
    // The extra parentheses around the Json keep the preprocessor from splitting its braces at the
    // comma into two macro arguments.
    EXPECT_EQ(backend.Post(complete, "", login.ticket).json(), (Json{{"granted", true}}));
    EXPECT_EQ(backend.Post(complete, "{}", login.ticket).json(), (Json{{"granted", false}}));
    // The view must still count as used afterwards, so a restart cannot be turned into a second
    // reward.
    backend.Restart();
    EXPECT_EQ(backend.Post(complete, "", login.ticket).json(), (Json{{"granted", false}}));
    // A second view pays again.
    std::string next = backend.Get("/v1/ads/rewarded", login.ticket).json()["viewId"];
    EXPECT_NE(next, view);
    EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + next + "/complete", "", login.ticket).json(), (Json{{"granted", true}}));
}

// Another player's view, a view of another kind and an unknown id all answer 404, so the reply
// does not tell a caller which of these it was.
TEST(AdsApi, OnlyTheViewersOwnRewardedViewsCanBeCompleted) {
    TestBackend backend;
    Login viewer = backend.LoginAs("viewer");
    Login thief = backend.LoginAs("thief");
    std::string view = backend.Get("/v1/ads/rewarded", viewer.ticket).json()["viewId"];
    std::string interstitial = backend.Get("/v1/ads/interstitial", viewer.ticket).json()["viewId"];
    EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + view + "/complete", "", thief.ticket).status, 404);
    EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + interstitial + "/complete", "", viewer.ticket).status, 404);
    // In order: the right length but never issued, too short, the right length with a letter that
    // is not hexadecimal, and a real id with one character too many.
    for (const std::string& id : {std::string(32, '0'), std::string("short"), std::string(32, 'G'), view + "0"})
        EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + id + "/complete", "", viewer.ticket).status, 404) << id;
    // A body with an unknown field is refused before the view is used up, as the grant at the end
    // of the test shows.
    EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + view + "/complete", R"({"reward":500})", viewer.ticket).status, 400);
    // The thief's attempt did not use the view up.
    EXPECT_EQ(backend.Post("/v1/ads/rewarded/" + view + "/complete", "", viewer.ticket).json()["granted"], true);
}

}  // namespace
}  // namespace vantor::backend::testing
