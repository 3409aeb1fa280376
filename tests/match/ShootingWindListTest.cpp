/*
 * Checks the text form of a wind list in both directions. Parse is fed hand-written lists, good
 * and bad, and its result tests false for a bad one. Format runs under a comma locale and its text
 * goes back through Parse, so the two have to agree on semicolons between fields and colons
 * between entries.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "match/ShootingWindList.h"

using namespace vantor;

namespace {

// Joins the copies with a colon before each but the first, so a list of nine or eleven differs
// from a good one by its number of entries alone.
std::string Repeat(const std::string& entry, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? ":" : "") + entry;
    return text;
}

}  // namespace

TEST(ShootingWindList, ReadsTenEntriesWithEitherDecimalSeparator) {
    // Fields are split at semicolons, which leaves the comma free as a decimal separator. The
    // third form has no tag, so the fifth field is optional.
    for (const std::string entry : {"0.6;-0.8;0;0.75;ME", "0,6;-0,8;0;0,75;YOU", "0.6;-0.8;0;0.75"}) {
        const auto list = ShootingWindList::Parse(Repeat(entry, 10));
        ASSERT_TRUE(list) << entry;
        for (const ShootingWind& w : list->entries) {
            EXPECT_FLOAT_EQ(w.direction.x, 0.6f);
            EXPECT_FLOAT_EQ(w.direction.y, -0.8f);
            EXPECT_FLOAT_EQ(w.direction.z, 0);
            EXPECT_FLOAT_EQ(w.intensity, 0.75f);
        }
    }
}

TEST(ShootingWindList, RejectsAnythingButTenEntriesOfFourFiniteNumbers) {
    const std::string good = "0.6;-0.8;0;0.75;ME";
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"nine entries", Repeat(good, 9)},
        {"eleven entries", Repeat(good, 11)},
        {"three fields", Repeat("0.6;-0.8;0", 10)},
        {"a word", Repeat("0.6;abc;0;0.75;ME", 10)},
        {"trailing junk", Repeat("0.6x;-0.8;0;0.75;ME", 10)},
        {"not a number", Repeat("nan;-0.8;0;0.75;ME", 10)},
        {"infinite", Repeat("inf;-0.8;0;0.75;ME", 10)},
        {"huge", Repeat("1e39;-0.8;0;0.75;ME", 10)},
        {"no direction", Repeat("0;0;0;0.75;ME", 10)},
        {"empty field", Repeat("0.6;;0;0.75;ME", 10)},
        {"one bad entry", Repeat(good, 9) + ":0.6;-0.8;0"},
    };
    // 1e39 is beyond the largest float, about 3.4e38. In the last case nine entries are good, yet
    // one short entry fails the whole list.
    for (const auto& c : cases) EXPECT_FALSE(ShootingWindList::Parse(c.text)) << c.why;
}

TEST(ShootingWindList, WritesDotsAndTagsWhateverTheLocale) {
    // A comma locale must not leak into what the other device reads (where the machine has
    // one; the format is checked in the C locale either way).
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    ShootingWindList list;
    // The intensities run from 0.5 to 0.95 and all differ, so an entry out of place shows.
    for (int i = 0; i < ShootingWindList::kEntries; ++i)
        list.entries[static_cast<std::size_t>(i)] = ShootingWind{{0.6f, -0.8f, 0}, 0.5f + 0.05f * static_cast<float>(i)};
    const std::string text = list.Format();
    // The locale is process-wide, so it goes back before an ASSERT can leave the test early.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, text.find(':')), "0.6;-0.8;0;0.5;ME");
    EXPECT_NE(text.find("0.55;YOU"), std::string::npos) << text;
    const auto back = ShootingWindList::Parse(text);
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        EXPECT_FLOAT_EQ(back->entries[i].intensity, list.entries[i].intensity);
}
