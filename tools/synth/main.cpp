// vantor_synth RECIPE SECONDS RATE OUT.wav — writes one of the game's sounds.
// vantor_synth --list — prints the recipes with the lengths each is written for.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "Recipes.h"
#include "Wav.h"

using namespace vantor::synth;

namespace {

// Succeeds only if the number uses up the whole text, so "1.5s" and an empty argument both fail.
bool ParseDouble(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Exit code 2 marks a malformed command line; a rejected value or a failed write gives 1.
int Usage() {
    std::fprintf(stderr, "usage: vantor_synth RECIPE SECONDS RATE OUT.wav | vantor_synth --list\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--list") {
        for (const Recipe& r : AllRecipes()) {
            // A string_view need not end in a zero byte, so its length is passed as the precision.
            std::printf("%.*s %g..%g s\n", static_cast<int>(r.name.size()), r.name.data(), r.minSeconds, r.maxSeconds);
        }
        return 0;
    }
    if (argc != 5) return Usage();
    const Recipe* recipe = FindRecipe(argv[1]);
    if (!recipe) {
        std::fprintf(stderr, "vantor_synth: no recipe '%s' (see --list)\n", argv[1]);
        return 1;
    }
    double seconds = 0, rate = 0;
    // The limits come from the chosen recipe, so the lookup has to precede this check; both ends
    // are allowed, and "shot" takes 0.8 and 2.5 but not 3.
    if (!ParseDouble(argv[2], seconds) || seconds < recipe->minSeconds || seconds > recipe->maxSeconds) {
        std::fprintf(stderr, "vantor_synth: %s takes %g..%g seconds, not '%s'\n", argv[1], recipe->minSeconds,
                     recipe->maxSeconds, argv[2]);
        return 1;
    }
    // Only whole rates pass: 44100 does, 44100.5 does not. The range tests come first so that an
    // oversized value never reaches the cast to int.
    if (!ParseDouble(argv[3], rate) || rate < 8000 || rate > 96000 || rate != static_cast<int>(rate)) {
        std::fprintf(stderr, "vantor_synth: bad sample rate '%s'\n", argv[3]);
        return 1;
    }
    Buffer out(static_cast<int>(rate), seconds);
    recipe->render(out);
    if (!WriteWav(argv[4], out)) {
        std::fprintf(stderr, "vantor_synth: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
