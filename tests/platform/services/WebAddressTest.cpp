#include <gtest/gtest.h>

#include <string>

#include "platform/services/WebAddress.h"

using namespace vantor;

TEST(LoggableAddress, KeepsWhereItPointsAndDropsWhatMayBeSecretOrBreakALine) {
    struct Case {
        std::string url;
        std::string logged;
    };
    const Case cases[] = {
        {"https://cdn.example.com/avatars/7.png", "https://cdn.example.com/avatars/7.png"},
        {"https://ann:hunter2@example.com/a.png", "https://example.com/a.png"},
        {"https://ann@example.com", "https://example.com"},
        {"https://example.com/pic?access_token=abc&size=large", "https://example.com/pic"},
        {"https://example.com/pic#me", "https://example.com/pic"},
        {"https://example.com/users/@ann/pic.png", "https://example.com/users/@ann/pic.png"},
        {"https://example.com/a\r\nforged warning line", "https://example.com/a??forged warning line"},
        {"https://example.com/" + std::string(500, 'a'), "https://example.com/" + std::string(180, 'a')},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LoggableAddress(c.url), c.logged) << c.url;
}
