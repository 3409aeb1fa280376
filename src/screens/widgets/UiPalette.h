#pragma once
// The colours, skin borders, type and timings every screen shares, so a new screen matches
// the others without copying numbers.
#include "platform/core/Math.h"

namespace vantor::ui {

// Everything sits on this grid of the 1080 x 1920 reference canvas.
inline constexpr float kGrid = 24;

// The art folder's skins share one template each: rounded corners of this many pixels
// (left, bottom, right, top), see assets/assets.json.
inline constexpr Vector4 kPanelBorder{40, 40, 40, 40};
inline constexpr Vector4 kButtonBorder{40, 44, 40, 36};

// Dark ink for running text on light panels, and the rim round white display type.
inline constexpr Color kInk{0.149f, 0.188f, 0.275f, 1};
inline constexpr Color kInkOutline{0.15f, 0.19f, 0.27f, 0.9f};
inline constexpr float kInkOutlineWidth = 3;
inline constexpr Color kGold{1, 0.784f, 0.227f, 1};
inline constexpr Color kGreen{0.345f, 0.769f, 0.227f, 1};
inline constexpr Color kRed{0.949f, 0.333f, 0.294f, 1};

// Pops and appearances: quick enough never to hold a tap up.
inline constexpr float kPopSeconds = 0.25f;

// The bold display face of titles, numbers and buttons (League Spartan Bold, Debian package
// fonts-league-spartan); running text stays in the default face. A missing display face
// falls back to the default one, with the reason logged once by the font loader.
inline constexpr const char* kDisplayFontPath = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";

}  // namespace vantor::ui
