// The display-name cache: a slow database read must never bring back a replaced name.
#include <gtest/gtest.h>

#include "backend/DisplayNameCache.h"

namespace vantor::backend::testing {
namespace {

TEST(DisplayNameCache, AReadThatBeganBeforeARenameIsNotKept) {
    DisplayNameCache cache(10);
    std::uint64_t before = cache.Generation();
    cache.Set(1, "New");
    cache.Offer(1, "Old", before);  // read from the database before the rename committed
    EXPECT_EQ(cache.Find(1), "New");

    // Even for an account the rename did not touch: the offer's snapshot is older.
    cache.Offer(2, "Maybe stale", before);
    EXPECT_EQ(cache.Find(2), std::nullopt);
    cache.Offer(2, "Fresh", cache.Generation());
    EXPECT_EQ(cache.Find(2), "Fresh");
}

TEST(DisplayNameCache, AnOfferNeverReplacesAHeldName) {
    DisplayNameCache cache(10);
    cache.Set(1, "Renamed");
    cache.Offer(1, "Read", cache.Generation());
    EXPECT_EQ(cache.Find(1), "Renamed");
}

TEST(DisplayNameCache, WhenFullItEmptiesAndVoidsReadsUnderWay) {
    DisplayNameCache cache(3);
    for (AccountId id = 1; id <= 3; ++id) cache.Offer(id, "P" + std::to_string(id), cache.Generation());
    EXPECT_EQ(cache.Size(), 3u);
    std::uint64_t before = cache.Generation();
    cache.Offer(4, "P4", before);  // no room: emptied, and this offer dropped with the rest
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Find(1), std::nullopt);
    cache.Offer(5, "P5", before);  // began before the emptying
    EXPECT_EQ(cache.Find(5), std::nullopt);

    for (AccountId id = 1; id <= 3; ++id) cache.Offer(id, "P", cache.Generation());
    cache.Set(9, "Nine");  // a rename always lands, making room if it must
    EXPECT_EQ(cache.Find(9), "Nine");
    EXPECT_LE(cache.Size(), 3u);
}

}  // namespace
}  // namespace vantor::backend::testing
