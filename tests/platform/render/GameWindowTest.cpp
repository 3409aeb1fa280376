// The game executable in a real window: the showcase's screenshot shows what each part of
// the renderer is for, and a machine without the GL it needs gets a clear message.
#include <gtest/gtest.h>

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
        std::vector<std::string> args = {GameExecutable().string(), "--scene", "showcase", "--frames", "8",
                                         "--frame-time", "0.0333", "--screenshot", (folder.Path() / "shot.png").string(),
                                         "--data-dir", (folder.Path() / "data").string(), "--resources",
                                         folder.Path().string(), "--width", std::to_string(kWidth), "--height",
                                         std::to_string(kHeight)};
        for (const auto& f : GetParam().flags) args.push_back(f);
        const ProcessResult run = RunProcess(args, {});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string why;
        ASSERT_TRUE(LoadImageFile(folder.Path() / "shot.png", shot, why)) << why << "\n" << run.output;
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);

        // The same main camera as the scene's, to aim at what it shows.
        engine.screen().width = kWidth;
        engine.screen().height = kHeight;
        GameObject* go = GameObject::Create("camera");
        go->transform()->position(showcase::kCameraPosition);
        go->transform()->eulerAngles(showcase::kCameraEuler);
        camera = go->AddComponent<Camera>();
        camera->fieldOfView(showcase::kCameraFieldOfView);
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
