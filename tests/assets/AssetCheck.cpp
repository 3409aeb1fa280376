// Checks the generated resources against resources/manifest.json.
//   vantor_asset_check images RESOURCE_DIR   every PNG: size, not blank, background, tint, tiling, nine-slice
//   vantor_asset_check sounds RESOURCE_DIR   every WAV: format, length, level, clipping, DC, silent ends
//   vantor_asset_check atlas RESOURCE_DIR    the ring-target atlas: white face strip, numbers in the right cells
// Prints every fault it finds and exits 1 if there was any.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Measures the asset files and compares them with what the game needs of them. main runs one check
// per call. The image and sound checks read the manifest, look for the required paths in it, then
// load and measure each listed entry; the atlas check opens its one picture directly. Findings go
// through Fault, which prints and adds to this shared count, so a check carries on after a fault
// as long as later measurements still make sense. At the end a non-zero count becomes exit code 1.
int g_faults = 0;

// The attribute makes GCC and Clang check the arguments against the format: the format is
// parameter 2 and its values start at 3. `what` is passed apart from them because a std::string
// cannot go through the variable arguments.
__attribute__((format(printf, 2, 3))) void Fault(const std::string& what, const char* format, ...) {
    std::fprintf(stderr, "FAULT %s: ", what.c_str());
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    ++g_faults;
}

// The resources the game asks for by path; an entry lost from the data file breaks a screen.
const char* const kRequiredImages[] = {
    "UI/Gun/gun_01", "UI/Gun/gun_02", "UI/Gun/gun_03", "UI/Scope/scope_01", "UI/Scope/scope_02",
    "UI/Scope/scope_03", "UI/Bullet/bullet_01", "UI/Bullet/bullet_02", "UI/Bullet/bullet_03",
    "UI/Booster/clear_wind", "UI/Booster/max_zoom", "UI/Booster/double_score", "UI/coin", "UI/star",
    "UI/star_empty", "UI/lock", "UI/Avatar/avatar_01", "UI/Avatar/avatar_02", "UI/Avatar/avatar_03",
    "UI/Avatar/avatar_04", "UI/Avatar/avatar_05", "UI/Avatar/avatar_06", "UI/Avatar/avatar_07",
    "UI/Avatar/avatar_08", "UI/Avatar/avatar_09", "UI/Avatar/avatar_10", "UI/Stage/stage_01",
    "UI/Stage/stage_02", "UI/Stage/stage_03", "UI/Stage/stage_04", "UI/Stage/stage_05", "UI/Tab/home",
    "UI/Tab/arsenal", "UI/Tab/store", "UI/Tab/battle", "UI/Tab/settings", "UI/Button/button_green",
    "UI/Button/button_blue", "UI/Button/button_red", "UI/Button/button_grey", "UI/Panel/panel",
    "UI/Panel/panel_dark", "UI/wind_arrow", "UI/crosshair", "UI/wheel", "UI/rank_01", "UI/rank_02",
    "UI/rank_03", "UI/rank_04", "UI/rank_05", "Textures/RingTargetAtlas", "Textures/bullet_hole",
    "Textures/particle", "Textures/leaf", "Textures/spark",
};
// Compared letter for letter with the manifest's "path" values, so the spelling here, "Musice"
// included, must match the data.
const char* const kRequiredSounds[] = {
    "Sound/shot", "Sound/reload", "Sound/breath", "Sound/bottle_break", "Sound/target_hit", "Sound/click",
    "Sound/coin", "Sound/wheel_tick", "Sound/win", "Sound/lose", "Sound/bullet_fly", "Musice/menu",
    "Musice/battle",
};

// Pixels are four bytes each, row after row without padding.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // row 0 is the top of the picture
    // No range check: x must lie in 0..w-1 and y in 0..h-1. In a picture 10 wide, At(3, 2) starts
    // at byte (2 * 10 + 3) * 4 = 92. The cast makes the product a size_t, so it does not overflow
    // int.
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

std::optional<Image> LoadPng(const fs::path& file) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; a picture without alpha comes back with
    // alpha 255. n receives the file's own channel count and is not used.
    std::uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) return std::nullopt;
    // The pixels are copied before stb's buffer is freed, so the Image owns its data.
    Image img{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(data);
    return img;
}

std::optional<json> LoadManifest(const fs::path& root) {
    std::ifstream in(root / "manifest.json");
    if (!in) return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value instead of a throw, and so ends up as
    // nullopt like a missing file.
    json m = json::parse(in, nullptr, false);
    if (m.is_discarded()) return std::nullopt;
    return m;
}

// An entry without a path reads as the empty string, which matches none of the required names.
bool Listed(const json& entries, const std::string& path) {
    return std::any_of(entries.begin(), entries.end(), [&](const json& e) { return e.value("path", "") == path; });
}

// The largest difference in any one channel, alpha included, not the sum. (200, 10, 10, 255)
// against (190, 10, 14, 255) gives 10. The tolerances below are therefore steps of a single
// channel.
int Diff(const std::uint8_t* a, const std::uint8_t* b) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

// Nine-slice: inside the horizontal middle every row is one colour, and inside the
// vertical middle every column keeps its alpha, so stretching never smears a corner.
void CheckNineSlice(const std::string& path, const Image& img, const json& border) {
    const int l = border.at("left"), b = border.at("bottom"), r = border.at("right"), t = border.at("top");
    // Each border needs at least one pixel, and so does the middle between them: at width 20,
    // borders 10 and 10 are refused while 10 and 9 pass. This also keeps column l and row t inside
    // the picture for the comparisons below.
    if (l < 1 || r < 1 || t < 1 || b < 1 || l + r >= img.w || t + b >= img.h) {
        Fault(path, "border %d/%d/%d/%d does not fit %dx%d", l, b, r, t, img.w, img.h);
        return;
    }
    constexpr int kTolerance = 6;
    for (int y = 0; y < img.h; ++y) {
        // Column l, the first of the middle, is the reference for its row; the middle ends before
        // img.w - r.
        for (int x = l + 1; x < img.w - r; ++x) {
            if (Diff(img.At(x, y), img.At(l, y)) > kTolerance) {
                Fault(path, "row %d changes inside the stretched middle (x %d); a corner spills past the border", y, x);
                // One fault is enough: a misplaced border would otherwise report nearly the same
                // thing for row after row.
                return;
            }
        }
    }
    for (int x = 0; x < img.w; ++x) {
        // Row t is the reference, as rows count from the top: at height 64 with borders of 20,
        // rows 21 to 43 are compared with row 20. Colour is left out, so a shading from top to
        // bottom is allowed.
        for (int y = t + 1; y < img.h - b; ++y) {
            if (std::abs(img.At(x, y)[3] - img.At(x, t)[3]) > kTolerance) {
                Fault(path, "column %d changes shape inside the stretched middle (y %d)", x, y);
                return;
            }
        }
    }
}

// One pass over the pixels gathers all the counts, and the entry's flags then decide which of them
// matter. Keys read with at() must be in the manifest; those read with value() may be left out and
// count as false.
void CheckImage(const fs::path& root, const json& e) {
    const std::string path = e.at("path");
    const auto img = LoadPng(root / e.at("file").get<std::string>());
    if (!img) {
        Fault(path, "missing or not a PNG");
        return;
    }
    // A wrong size is reported, but the checks go on with the size the file really has.
    if (img->w != e.at("width").get<int>() || img->h != e.at("height").get<int>()) {
        Fault(path, "is %dx%d, the manifest says %dx%d", img->w, img->h, e.at("width").get<int>(),
              e.at("height").get<int>());
    }
    const std::size_t area = static_cast<std::size_t>(img->w) * img->h;
    std::size_t inked = 0, untinted = 0, seeThrough = 0;
    // Started at the opposite extremes so that the first pixel sets both ends of each range.
    int lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
    for (int y = 0; y < img->h; ++y) {
        for (int x = 0; x < img->w; ++x) {
            const std::uint8_t* p = img->At(x, y);
            for (int c = 0; c < 4; ++c) {
                lo[c] = std::min<int>(lo[c], p[c]);
                hi[c] = std::max<int>(hi[c], p[c]);
            }
            // Alpha of 16 or less is too faint to count as drawn.
            if (p[3] > 16) ++inked;
            if (p[3] < 255) ++seeThrough;
            // Grey means that red, green and blue lie within 6 of each other: (200, 200, 207)
            // counts as coloured. Fully transparent pixels are passed over, since their colour is
            // never seen.
            if (p[3] > 0 && std::max({std::abs(p[0] - p[1]), std::abs(p[1] - p[2]), std::abs(p[0] - p[2])}) > 6) {
                ++untinted;
            }
        }
    }
    int spread = 0;
    // Alpha counts as a channel here, so a plain white icon on a clear background has a spread of
    // 255 and is not called flat.
    for (int c = 0; c < 4; ++c) spread = std::max(spread, hi[c] - lo[c]);
    // Below 2 percent drawn is blank. Of the 4096 pixels in a 64x64 picture, 81 are too few (4050)
    // and 82 are enough (4100).
    if (inked * 50 < area) Fault(path, "is blank: only %zu of %zu pixels drawn", inked, area);
    if (spread < 32) Fault(path, "is one flat colour");

    if (e.value("opaque", false)) {
        if (seeThrough) Fault(path, "should be opaque but %zu pixels are see-through", seeThrough);
    } else {
        const int w = img->w - 1, h = img->h - 1;
        // One fully clear corner will do, as a shape may well reach into the others.
        const bool clearCorner = img->At(0, 0)[3] == 0 || img->At(w, 0)[3] == 0 || img->At(0, h)[3] == 0 ||
                                 img->At(w, h)[3] == 0;
        if (!clearCorner) Fault(path, "has no transparent background (every corner is drawn)");
    }
    if (e.value("tint", false) && untinted) {
        Fault(path, "is meant for tinting but %zu pixels are coloured, not grey", untinted);
    }
    if (e.value("tile", false)) {
        // Opposite edges meet when tiled: they should differ no more than neighbouring pixels do.
        long edge = 0;
        for (int y = 0; y < img->h; ++y) edge += Diff(img->At(0, y), img->At(img->w - 1, y));
        for (int x = 0; x < img->w; ++x) edge += Diff(img->At(x, 0), img->At(x, img->h - 1));
        // There is one pair of pixels for each row and each column, w + h in all. At 64x64 that is
        // 128 pairs, so a sum of 1536 gives a mean of 12 and still passes.
        const double mean = static_cast<double>(edge) / (img->w + img->h);
        if (mean > 12) Fault(path, "does not tile: opposite edges differ by %.1f on average", mean);
    }
    if (e.contains("border")) CheckNineSlice(path, *img, e.at("border"));
}

int CheckImages(const fs::path& root) {
    const auto m = LoadManifest(root);
    if (!m) {
        Fault("manifest.json", "missing or not JSON");
        return 1;
    }
    const json& images = m->at("images");
    // The required names are looked up in the manifest alone; whether their files exist and are
    // good comes out of CheckImage below.
    for (const char* required : kRequiredImages) {
        if (!Listed(images, required)) Fault(required, "is not in the manifest");
    }
    for (const json& e : images) CheckImage(root, e);
    std::printf("%zu images checked\n", images.size());
    // Returns 1 and not the count: an exit status keeps 8 bits on POSIX systems, so 256 faults
    // would look like success.
    return g_faults ? 1 : 0;
}

// The samples are stored as 16-bit values whatever the header says, so they mean something only
// once format, channels and bits have been checked.
struct Wav {
    int rate = 0, channels = 0, bits = 0, format = 0;
    std::vector<std::int16_t> samples;
};

// Walks the file's chunks and picks out "fmt " and "data", stepping over the rest. A missing file
// reads as no bytes and fails the header test.
std::optional<Wav> LoadWav(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads four bytes, lowest first, without a range check, so the caller makes sure they exist.
    // The top byte is made unsigned before the shift, because 0x80 or more moved up by 24 does not
    // fit a signed int.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    // The length is tested first, so the two names are not read past the end of a short file.
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    Wav wav;
    bool haveFormat = false, haveData = false;
    // Goes on while a whole chunk header, four bytes of name and four of size, still fits.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        const std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        // A chunk that claims more bytes than the file has means a cut-off or damaged file;
        // refusing it here keeps the reads below in range.
        if (body + size > bytes.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            wav.bits = u16(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // Two bytes make a sample; an odd byte at the end is dropped.
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i) {
                wav.samples[i] = static_cast<std::int16_t>(u16(body + 2 * i));
            }
            haveData = true;
        }
        // RIFF pads chunks to an even length, and the size does not include the pad byte. A body
        // at 44 with size 5 puts the next chunk at 50; without the extra 1 the following names
        // would be read one byte off.
        at = body + size + (size & 1);
    }
    // Checked after the walk, so the order of the two chunks does not matter.
    if (!haveFormat || !haveData) return std::nullopt;
    return wav;
}

void CheckSound(const fs::path& root, const json& e) {
    const std::string path = e.at("path");
    const auto wav = LoadWav(root / e.at("file").get<std::string>());
    if (!wav) {
        Fault(path, "missing or not a WAV");
        return;
    }
    if (wav->format != 1 || wav->channels != 1 || wav->bits != 16) {
        Fault(path, "is format %d, %d channels, %d bits; the game expects 16-bit PCM mono", wav->format,
              wav->channels, wav->bits);
        // Stops here, because the samples were decoded as 16-bit mono and any level measured from
        // something else would be meaningless.
        return;
    }
    const int rate = e.at("rate");
    const double seconds = e.at("seconds");
    // Rounded, since the product may fall a hair below a whole number: 0.35 s at 44100 Hz must
    // give 15435 samples, not 15434.
    const auto expected = static_cast<std::size_t>(std::lround(seconds * rate));
    if (wav->rate != rate) Fault(path, "plays at %d Hz, the manifest says %d", wav->rate, rate);
    if (wav->samples.size() != expected) {
        Fault(path, "has %zu samples, %.3f s at %d Hz is %zu", wav->samples.size(), seconds, rate, expected);
    }
    // Leaves the averages something to divide by and gives edgePeak its 16 samples at either end.
    if (wav->samples.size() < 64) {
        Fault(path, "is too short to judge");
        return;
    }
    constexpr double kFull = 32768.0;
    int peak = 0;
    double sum = 0, squares = 0;
    for (std::int16_t s : wav->samples) {
        // Widened to int first, as the lowest sample, -32768, has no positive counterpart in 16
        // bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        sum += s;
        squares += static_cast<double>(s) * s;
    }
    const double n = static_cast<double>(wav->samples.size());
    const double rms = std::sqrt(squares / n) / kFull;
    const double mean = sum / n / kFull;
    // The limit is 32112.64, so a sample of 32113 in either direction counts as clipping.
    if (peak > 0.98 * kFull) Fault(path, "clips: peak %.3f of full scale", peak / kFull);
    if (rms < 0.01) Fault(path, "is (nearly) silent: RMS %.4f of full scale", rms);
    // The signed mean should be close to zero; the parts above and below the centre line cancel
    // out unless the whole wave is shifted.
    if (std::fabs(mean) > 0.01) Fault(path, "has a DC offset of %.4f", mean);

    // A voice that ends, or a loop that wraps, clicks unless the edge is at silence.
    auto edgePeak = [&](std::size_t from) {
        int m = 0;
        for (std::size_t i = from; i < from + 16; ++i) m = std::max(m, std::abs(static_cast<int>(wav->samples[i])));
        return m / kFull;
    };
    const double end = edgePeak(wav->samples.size() - 16);
    // One hundredth of full scale is 327.68, so among the last 16 samples a 327 passes and a 328
    // does not.
    if (end > 0.01) Fault(path, "ends at %.3f of full scale instead of silence", end);
    // The start is tested for loops alone: there it follows straight on the end, while a one-shot
    // sound may begin abruptly.
    if (e.value("loop", false)) {
        const double start = edgePeak(0);
        if (start > 0.01) Fault(path, "loops but starts at %.3f of full scale; the seam will click", start);
    }
}

int CheckSounds(const fs::path& root) {
    const auto m = LoadManifest(root);
    if (!m) {
        Fault("manifest.json", "missing or not JSON");
        return 1;
    }
    const json& sounds = m->at("sounds");
    for (const char* required : kRequiredSounds) {
        if (!Listed(sounds, required)) Fault(required, "is not in the manifest");
    }
    // These sounds must carry the mark because CheckSound tests the start of the seam only where
    // it is set. If an entry is missing altogether, the required list above has already reported
    // it.
    for (const char* loop : {"Sound/breath", "Musice/menu", "Musice/battle"}) {
        for (const json& e : sounds) {
            if (e.value("path", "") == loop && !e.value("loop", false)) Fault(loop, "must be marked as a loop");
        }
    }
    for (const json& e : sounds) CheckSound(root, e);
    std::printf("%zu sounds checked\n", sounds.size());
    return g_faults ? 1 : 0;
}

// The atlas in texture space: u right, v up from the bottom row of the image.
struct Atlas {
    // A reference, so the image must outlive the Atlas.
    const Image& img;
    int X(double u) const { return static_cast<int>(std::lround(u * img.w)); }
    // v is turned over because image rows run downwards: at height 1024, v 0.125 is row 896. v 0
    // gives 1024, one past the last row, so the result for a cell's lower edge serves as an
    // exclusive end.
    int Y(double v) const { return static_cast<int>(std::lround((1.0 - v) * img.h)); }
};

int CheckAtlas(const fs::path& root) {
    const std::string path = "Textures/RingTargetAtlas";
    const auto img = LoadPng(root / (path + ".png"));
    if (!img) {
        Fault(path, "missing or not a PNG");
        return 1;
    }
    // The checks continue at another size, but their pixel limits (margins, ink widths, centre
    // offset) are meant for cells of 128 pixels.
    if (img->w != 1024 || img->h != 1024) Fault(path, "is %dx%d, not 1024x1024", img->w, img->h);
    const Atlas atlas{*img};

    // Ring faces: u 0..0.3, full height, opaque near-white.
    int dark = 0;
    for (int y = 0; y < img->h; ++y) {
        // At width 1024 these are columns 0 to 306.
        for (int x = 0; x < atlas.X(0.3); ++x) {
            const std::uint8_t* p = img->At(x, y);
            if (p[3] != 255 || std::min({p[0], p[1], p[2]}) < 230) ++dark;
        }
    }
    if (dark) Fault(path, "face strip u 0..0.3 has %d pixels that are not opaque white", dark);

    // Between the strip and the numbers nothing may be drawn.
    for (int y = 0; y < img->h; ++y) {
        // Columns 338 to 511. The columns from 307 to 337 are not examined, which leaves the strip
        // room to run on past its edge.
        for (int x = atlas.X(0.33); x < atlas.X(0.5); ++x) {
            if (img->At(x, y)[3] != 0) {
                Fault(path, "something is drawn at u %.3f between the strip and the numbers", x / 1024.0);
                // Ends the outer loop as the break ends the inner one, so one stray drawing gives
                // one fault.
                y = img->h;
                break;
            }
        }
    }

    for (int n = 1; n <= 32; ++n) {
        // Four numbers to a row, starting at the bottom left. For 7: row (7 + 3) / 4 = 2, column 7
        // - 4 = 3, so u0 = 0.75 and v0 = 0.125, which is columns 768 to 895 and image rows 768 to
        // 895.
        const int row = (n + 3) / 4;  // from the bottom
        const int col = n - 4 * (row - 1);
        const double u0 = 0.5 + (col - 1) * 0.125, v0 = (row - 1) * 0.125;
        const int x0 = atlas.X(u0), x1 = atlas.X(u0 + 0.125);
        const int y0 = atlas.Y(v0 + 0.125), y1 = atlas.Y(v0);  // image rows, top to bottom
        const std::string cell = path + " value " + std::to_string(n);

        // The box starts inside out, so the first inked pixel sets all four sides.
        int minX = x1, maxX = x0, minY = y1, maxY = y0, centreInk = 0, edgeInk = 0, tinted = 0;
        const int margin = 6;
        // In a cell of 128 pixels half is 25, so the middle square is 51 pixels wide.
        const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, half = (x1 - x0) / 5;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = img->At(x, y);
                // Pixels less than half opaque are not counted as ink, so the soft rim of a glyph
                // does not widen its box.
                if (p[3] < 128) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
                if (std::abs(x - cx) <= half && std::abs(y - cy) <= half) ++centreInk;
                // Ink in the outer 6 pixels of the cell counts as touching the edge.
                if (x < x0 + margin || x >= x1 - margin || y < y0 + margin || y >= y1 - margin) ++edgeInk;
                if (std::min({p[0], p[1], p[2]}) < 200) ++tinted;
            }
        }
        if (centreInk < 100) {
            Fault(cell, "has no ink near the centre of its cell (u %.3f, v %.3f)", u0, v0);
            // Without enough ink the box may still be inside out, so the width and centring tests
            // are skipped.
            continue;
        }
        if (edgeInk) Fault(cell, "touches its cell edge, it will bleed into the neighbours");
        if (tinted) Fault(cell, "is not white: %d glyph pixels are coloured", tinted);
        // One digit is much narrower than two, which pins each value to its cell even
        // where a flipped row or column would still leave ink in every cell.
        const int width = maxX - minX + 1;
        // A single digit may be up to 60 pixels wide and a pair must have at least 64; a width of
        // 61 to 63 fits neither.
        if (n < 10 ? width > 60 : width < 64) Fault(cell, "ink is %d px wide, wrong for %d digit(s)", width, n < 10 ? 1 : 2);
        // Compares the middle of the ink with the middle of the cell. Ink from 810 to 850 in a
        // cell centred on 832 is off by -2, well within the 8 allowed.
        const double offX = (minX + maxX) / 2.0 - cx, offY = (minY + maxY) / 2.0 - cy;
        if (std::fabs(offX) > 8 || std::fabs(offY) > 8) {
            Fault(cell, "is off-centre by (%.1f, %.1f) px", offX, offY);
        }
    }
    std::printf("atlas checked: face strip and 32 numbers\n");
    return g_faults ? 1 : 0;
}

}  // namespace

// Exit code 2 stands for a wrong call, which keeps it apart from 1, faults found in the assets.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor_asset_check images|sounds|atlas RESOURCE_DIR\n");
        return 2;
    }
    const std::string what = argv[1];
    const fs::path root = argv[2];
    if (what == "images") return CheckImages(root);
    if (what == "sounds") return CheckSounds(root);
    if (what == "atlas") return CheckAtlas(root);
    std::fprintf(stderr, "vantor_asset_check: unknown check '%s'\n", what.c_str());
    return 2;
}
