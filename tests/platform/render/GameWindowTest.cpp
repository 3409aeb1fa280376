// The game executable in a real window: the showcase's screenshot shows what each part of
// the renderer is for, and a machine without the GL it needs gets a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "content/ShowcaseScene.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Shot {
    std::string name;
    std::vector<std::string> flags;
};
void PrintTo(const Shot& shot, std::ostream* os) { *os << shot.name; }

class render_Showcase : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
        ASSERT_NO_FATAL_FAILURE(Shoot({}, shot));
        // The same main camera as the scene's, to aim at what it shows.
        engine.screen().width = kWidth;
        engine.screen().height = kHeight;
        GameObject* go = GameObject::Create("camera");
        go->transform()->position(showcase::kCameraPosition);
        go->transform()->eulerAngles(showcase::kCameraEuler);
        camera = go->AddComponent<Camera>();
        camera->fieldOfView(showcase::kCameraFieldOfView);
    }

    // The showcase's eighth frame with the parameter's flags and `extra` after them.
    void Shoot(const std::vector<std::string>& extra, RgbaImage& image) {
        const std::string file = (folder.Path() / "shot.png").string();
        std::vector<std::string> args = {GameExecutable().string(), "--scene", "showcase", "--frames", "8",
                                         "--frame-time", "0.0333", "--screenshot", file, "--data-dir",
                                         (folder.Path() / "data").string(),
                                         "--width", std::to_string(kWidth), "--height", std::to_string(kHeight)};
        for (const auto& f : GetParam().flags) args.push_back(f);
        args.insert(args.end(), extra.begin(), extra.end());
        const ProcessResult run = RunProcess(args, {});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string why;
        ASSERT_TRUE(LoadImageFile(file, image, why)) << why << "\n" << run.output;
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
    }

    Rgb At(Vector3 world, int radius = 2) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return MeanAround(shot, static_cast<int>(s.x), static_cast<int>(s.y), radius);
    }

    TempDir folder;
    RgbaImage shot;
    Engine engine;
    Camera* camera = nullptr;
};

bool IsCyan(Rgb p) { return p.g > 0.7f && p.b > 0.7f && p.r < 0.35f; }

float Dot(Rgb a, Rgb b) { return a.r * b.r + a.g * b.g + a.b * b.b; }
Rgb Minus(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }

// The share of rows across the sphere's left rim (from its middle up, where the rim is
// steep and grass lies behind it) whose rim pixels include one that mixes the sphere with the
// grass. One sample per pixel paints each pixel wholly one or the other.
double MixedRimShare(const RgbaImage& image, const Camera& camera) {
    using namespace showcase;
    const Vector3 centre = camera.WorldToScreenPoint(kSpherePosition);
    const float r = centre.x - camera.WorldToScreenPoint(kSpherePosition - kSphereRadius * camera.transform()->right()).x;
    int rows = 0, mixed = 0;
    for (int y = static_cast<int>(centre.y); y < static_cast<int>(centre.y + 0.6f * r); ++y) {
        // The rim is where neighbours differ most.
        int edge = -1;
        float step = 0;
        for (int x = static_cast<int>(centre.x - 1.3f * r); x < static_cast<int>(centre.x - 0.75f * r); ++x) {
            const Rgb d = Minus(PixelAt(image, x + 1, y), PixelAt(image, x, y));
            if (Dot(d, d) > step) {
                step = Dot(d, d);
                edge = x;
            }
        }
        const Rgb outside = PixelAt(image, edge - 3, y), inside = PixelAt(image, edge + 4, y);
        const Rgb axis = Minus(inside, outside);
        if (Dot(axis, axis) < 0.04f) continue;  // a leaf in the way, or no rim found
        ++rows;
        for (int x = edge - 2; x <= edge + 3; ++x) {
            const float t = Dot(Minus(PixelAt(image, x, y), outside), axis) / Dot(axis, axis);
            if (t > 0.2f && t < 0.8f) {
                ++mixed;
                break;
            }
        }
    }
    return rows >= 20 ? static_cast<double>(mixed) / rows : -1;
}

// The red level (0..255) of the sky in row y, as the median over columns at both sides of
// the picture, clear of the targets and props; the median rides over falling leaves.
float SkyRed(const RgbaImage& image, int y) {
    std::vector<float> reds;
    for (int x = 4; x < 60; ++x) reds.push_back(PixelAt(image, x, y).r * 255);
    for (int x = image.width - 60; x < image.width - 4; ++x) reds.push_back(PixelAt(image, x, y).r * 255);
    std::nth_element(reds.begin(), reds.begin() + reds.size() / 2, reds.end());
    return reds[reds.size() / 2];
}

// Least-squares slope of SkyRed over rows [from, to], in levels per row.
float SkySlope(const RgbaImage& image, int from, int to) {
    double n = 0, sy = 0, sv = 0, syy = 0, syv = 0;
    for (int y = from; y <= to; ++y) {
        const double v = SkyRed(image, y);
        n += 1;
        sy += y;
        sv += v;
        syy += double(y) * y;
        syv += y * v;
    }
    return static_cast<float>((n * syv - sy * sv) / (n * syy - sy * sy));
}

}  // namespace

TEST_P(render_Showcase, ShowsAPicture) {
    // Many colours, and light and dark: not a cleared or single-colour frame.
    float lo = 1, hi = 0;
    std::set<int> colours;
    for (int y = 0; y < kHeight; y += 16)
        for (int x = 0; x < kWidth; x += 16) {
            const Rgb p = PixelAt(shot, x, y);
            lo = std::min(lo, p.luma());
            hi = std::max(hi, p.luma());
            colours.insert(int(p.r * 15) * 256 + int(p.g * 15) * 16 + int(p.b * 15));
        }
    EXPECT_GT(hi - lo, 0.6f);
    EXPECT_GT(colours.size(), 40u);
}

TEST_P(render_Showcase, TheSphereIsBrightTowardsTheSunAndKeepsItsHue) {
    using namespace showcase;
    const float r = kSphereRadius;
    // Two points on the visible face, left and right of centre; the sun comes from the left.
    const Rgb lit = At(kSpherePosition + r * glm::normalize(Vector3(-0.6f, 0.1f, -0.79f)));
    const Rgb shade = At(kSpherePosition + r * glm::normalize(Vector3(0.6f, 0.1f, -0.79f)));
    EXPECT_GT(lit.luma(), 1.6f * shade.luma()) << "lit " << lit.luma() << ", shade " << shade.luma();
    const float hue = Rgb{kSphereColor.r, kSphereColor.g, kSphereColor.b}.hue();
    EXPECT_LT(HueDistance(lit.hue(), hue), 15) << lit.hue();
    EXPECT_LT(HueDistance(shade.hue(), hue), 15) << shade.hue();
}

TEST_P(render_Showcase, TheLensShowsWhatOnlyTheScopeCameraSees) {
    using namespace showcase;
    const Rgb lens = At(kLensPosition, 3);
    EXPECT_TRUE(IsCyan(lens)) << lens.r << " " << lens.g << " " << lens.b;
    // The dot is on a layer the main camera culls: where it stands, the main view shows the
    // far target instead.
    const Rgb direct = At(kScopeDotPosition, 1);
    EXPECT_FALSE(IsCyan(direct)) << direct.r << " " << direct.g << " " << direct.b;
}

TEST_P(render_Showcase, EdgesAreSmoothedByDefaultOrByMultisamplingAndCanBeLeftAliased) {
    const double byDefault = MixedRimShare(shot, *camera);
    ASSERT_GE(byDefault, 0) << "the sphere's rim is not where the scene puts it";
    EXPECT_GT(byDefault, 0.5) << "most rows of the smoothed rim blend into the grass";
    struct Case {
        const char* mode;
        bool smooth;
    };
    for (const Case& c : {Case{"msaa", true}, Case{"none", false}}) {
        SCOPED_TRACE(c.mode);
        RgbaImage image;
        ASSERT_NO_FATAL_FAILURE(Shoot({"--antialias", c.mode}, image));
        const double share = MixedRimShare(image, *camera);
        ASSERT_GE(share, 0) << "the sphere's rim is not where the scene puts it";
        if (c.smooth)
            EXPECT_GT(share, 0.5) << "most rows of the rim blend into the grass";
        else
            EXPECT_LT(share, 0.15) << "without anti-aliasing the rim stays a staircase";
    }
}

TEST_P(render_Showcase, TheSkyMeetsTheHorizonWithoutACrease) {
    using namespace showcase;
    // The horizon: a point far ahead at the camera's height.
    const int horizon = static_cast<int>(std::lround(camera->WorldToScreenPoint(kCameraPosition + Vector3(0, 0, 5000)).y));
    // Just below the horizon the sky and the fully fogged ground both show the bottom colour;
    // just above, the gradient must start as flat as that, not with a bend.
    const float below = SkySlope(shot, horizon - 12, horizon - 2), above = SkySlope(shot, horizon + 2, horizon + 12);
    EXPECT_LT(std::fabs(above - below), 0.25f) << "slope below " << below << ", above " << above << " levels per row";
    // And it is a gradient: higher up the sky turns towards the deep blue of the top.
    EXPECT_LT(SkyRed(shot, horizon + 200), SkyRed(shot, horizon) - 20);
}

TEST_P(render_Showcase, TextOverTheRangeCastsAShadowThatKeepsItReadable) {
    using namespace showcase;
    // "Tap FIRE", white on the sand between the scope and the button. The middle of its box in
    // window pixels (the canvas is 1080 units wide over 540 pixels), clear of the scope.
    const float scale = kWidth / 1080.0f;
    const int bottom = static_cast<int>((kButtonBottomMargin + kButtonSize.y + 20) * scale);
    int glyph = 0, shade = 0;
    for (int y = bottom + 2; y < bottom + static_cast<int>(70 * scale) - 4; ++y)
        for (int x = kWidth / 2 - 70; x < kWidth / 2 + 70; ++x) {
            const float luma = PixelAt(shot, x, y).luma();
            if (luma > 0.85f) ++glyph;
            if (luma < 0.3f) ++shade;
        }
    ASSERT_GT(glyph, 60) << "white glyph pixels";
    EXPECT_GT(shade, glyph / 3) << "dark shadow pixels beside " << glyph << " glyph pixels";
}

TEST_P(render_Showcase, TheTitlesColourTagPaintsItsWordOrange) {
    using namespace showcase;
    // The title panel in window pixels (the canvas is 1080 units wide over 540 pixels).
    const float scale = kWidth / 1080.0f;
    const int top = kHeight - static_cast<int>(kTitleTopMargin * scale);
    const int bottom = top - static_cast<int>(kTitleSize.y * scale);
    const int left = kWidth / 2 - static_cast<int>(kTitleSize.x * scale / 2), right = kWidth - left;
    int orange = 0, white = 0;
    double orangeX = 0, whiteX = 0;
    for (int y = bottom + 2; y < top - 2; ++y)
        for (int x = left + 2; x < right - 2; ++x) {
            const Rgb p = PixelAt(shot, x, y);
            if (p.r > 0.8f && p.g > 0.45f && p.g < 0.75f && p.b < 0.25f) {
                ++orange;
                orangeX += x;
            } else if (p.r > 0.85f && p.g > 0.85f && p.b > 0.85f) {
                ++white;
                whiteX += x;
            }
        }
    ASSERT_GT(orange, 300) << "orange glyph pixels";
    ASSERT_GT(white, 150) << "white glyph pixels";
    // "<color=orange>Vantor</color> 3D": the tagged word comes first, the rest keeps the
    // label's white.
    EXPECT_LT(orangeX / orange, whiteX / white);
}

INSTANTIATE_TEST_SUITE_P(Contexts, render_Showcase,
                         ::testing::Values(Shot{"OpenGL33Core", {}}, Shot{"OpenGLES30", {"--gles"}}),
                         [](const auto& info) { return info.param.name; });

TEST(render_GameWindow, WithoutTheOpenGLItNeedsTheGameSaysWhatIsMissingAndExitsWith2) {
    std::string error;
    if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<std::string> flags;
        const char* message;
    } cases[] = {
        {"a video driver without OpenGL", {{"SDL_VIDEODRIVER", "dummy"}}, {}, "OpenGL 3.3 core profile is not available"},
        {"a driver that stops at OpenGL 3.0", {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, {}, "OpenGL 3.3 core profile is not available"},
        {"a phone-style context on a driver that stops at ES 2.0", {{"MESA_GLES_VERSION_OVERRIDE", "2.0"}}, {"--gles"},
         "OpenGL ES 3.0 is not available"},
        {"no display at all", {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ":bogus"}}, {}, "cannot open a window"},
    };
    TempDir folder;
    for (const Case& c : cases) {
        std::vector<std::string> args = {GameExecutable().string(), "--scene", "showcase", "--frames", "2",
                                         "--data-dir", (folder.Path() / "data").string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const ProcessResult run = RunProcess(args, c.env);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
}
