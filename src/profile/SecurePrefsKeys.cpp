// The build's four key settings (src/CMakeLists.txt), kept in one file so nothing else
// needs rebuilding with them.
#include "profile/SecurePrefs.h"

namespace vantor {

namespace {
constexpr std::string_view kPrefix = VANTOR_PRIVATE_KEY_PREFIX;
constexpr std::string_view kRand = VANTOR_PRIVATE_KEY_RAND;
constexpr std::string_view kSuffix = VANTOR_PRIVATE_KEY_SUFFIX;
constexpr std::string_view kRandKey = VANTOR_RAND_KEY;
// The random number takes the middle three characters of the 8-byte key.
static_assert(kPrefix.size() == 3 && kRand.size() == 3 && kSuffix.size() == 2);
static_assert(kRandKey.size() == 8);
}  // namespace

const std::string_view SecurePrefs::PRIVATE_KEY_PREFIX = kPrefix;
const std::string_view SecurePrefs::PRIVATE_KEY_RAND = kRand;
const std::string_view SecurePrefs::PRIVATE_KEY_SUFFIX = kSuffix;
const std::string_view SecurePrefs::RAND_KEY = kRandKey;

}  // namespace vantor
