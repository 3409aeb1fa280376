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

TEST(DisplayNameCache, WhenFullANewNamePushesOutOneHeldName) {
    DisplayNameCache cache(3);
    for (AccountId id = 1; id <= 3; ++id) cache.Offer(id, "P" + std::to_string(id), cache.Generation());
    cache.Offer(4, "P4", cache.Generation());
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Find(4), "P4");
    int kept = 0;
    for (AccountId id = 1; id <= 3; ++id) {
        auto held = cache.Find(id);
        if (held) EXPECT_EQ(*held, "P" + std::to_string(id));
        kept += held ? 1 : 0;
    }
    EXPECT_EQ(kept, 2);

    cache.Set(9, "Nine");  // a rename always lands
    EXPECT_EQ(cache.Find(9), "Nine");
    EXPECT_EQ(cache.Size(), 3u);
    cache.Set(9, "Nine again");  // and replaces without pushing anyone out
    EXPECT_EQ(cache.Find(9), "Nine again");
    EXPECT_EQ(cache.Size(), 3u);
}

}  // namespace
}  // namespace vantor::backend::testing
