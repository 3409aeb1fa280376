/*
 * Checks how the data folder is chosen from an optional override, XDG_DATA_HOME and HOME, and
 * which file name is used inside it. The environment belongs to the whole process, so the fixture
 * records both variables before each test and puts them back afterwards. Each table row sets or
 * clears both variables, then compares the resolver's answer with the expected path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/prefs/DataFolder.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Restores the variables the resolver reads, whatever a case did to them.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        for (Saved& s : saved_) {
            // The text is copied because a later setenv may invalidate the pointer from getenv. A
            // variable that was not set stays nullopt.
            if (const char* value = getenv(s.name)) s.value = value;
        }
    }
    void TearDown() override {
        for (const Saved& s : saved_) Put(s.name, s.value);
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        // No value removes the variable, while an empty string sets it to empty; the table has
        // rows for both situations.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved_[2] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
};

TEST_F(DataFolderTest, ResolvesInPriorityOrder) {
    struct Case {
        const char* name;
        std::optional<fs::path> overrideDir;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;  // empty: ./vantor-data under the current folder
    };
    const Case cases[] = {
        {"override beats everything", fs::path("/games/save"), "/xdg", "/player-home", "/games/save"},
        {"relative override is kept as given", fs::path("saves"), "/xdg", "/player-home", "saves"},
        {"absolute XDG_DATA_HOME", std::nullopt, "/xdg/data", "/player-home", "/xdg/data/vantor"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "xdg/data", "/player-home",
         "/player-home/.local/share/vantor"},
        {"empty XDG_DATA_HOME is ignored", std::nullopt, "", "/player-home",
         "/player-home/.local/share/vantor"},
        {"no XDG_DATA_HOME", std::nullopt, std::nullopt, "/player-home", "/player-home/.local/share/vantor"},
        {"XDG_DATA_HOME without HOME", std::nullopt, "/xdg", std::nullopt, "/xdg/vantor"},
        {"neither set", std::nullopt, std::nullopt, std::nullopt, {}},
        {"both empty", std::nullopt, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are written for every row, so nothing carries over from the row before.
        Put("XDG_DATA_HOME", c.xdg);
        Put("HOME", c.home);
        // An empty path stands for the fallback, which depends on where the test runs and so is
        // built here.
        const fs::path expected = c.expected.empty() ? fs::current_path() / "vantor-data" : c.expected;
        EXPECT_EQ(ResolveDataFolder(c.overrideDir), expected);
    }
}

// Renaming the file would orphan every player's saved progress.
TEST_F(DataFolderTest, PreferenceFileKeepsItsName) {
    // An absolute XDG_DATA_HOME takes priority, so the HOME of the machine running the test does
    // not matter.
    Put("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(PreferenceFilePath(ResolveDataFolder(std::nullopt)), fs::path("/xdg/vantor/prefs.sqlite"));
}

}  // namespace
}  // namespace vantor
