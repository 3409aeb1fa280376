#pragma once
// The bold display face of titles, numbers and buttons (League Spartan Bold, Debian package
// fonts-league-spartan); running text stays in the default face. A missing display face
// falls back to the default one, with the reason logged once by the font loader.
namespace vantor {

inline constexpr const char* kDisplayFontPath = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";

}  // namespace vantor
