// The renderer against a real GL context: small hand-built scenes, one frame, pixels read back.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

#include "GlFixture.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Light.h"
#include "platform/core/RenderSettings.h"
#include "platform/core/Renderers.h"
#include "platform/render/Shaders.h"
#include "platform/ui/UiDrawList.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A w x h rectangle in the xy plane facing -z, clockwise as seen from the front.
std::shared_ptr<Mesh> QuadMesh(float w = 1, float h = 1, Color color = Color::white()) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}};
    m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->colors = {color, color, color, color};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

std::shared_ptr<Material> MaterialOf(const char* shader, Color color) {
    auto m = std::make_shared<Material>("test", shader);
    m->color(color);
    return m;
}

GameObject* Quad(Vector3 position, std::shared_ptr<Material> material, float size = 1, std::shared_ptr<Mesh> mesh = nullptr) {
    GameObject* go = GameObject::Create("quad");
    go->transform()->position(position);
    go->AddComponent<MeshFilter>()->mesh(mesh ? mesh : QuadMesh(size, size));
    go->AddComponent<MeshRenderer>()->sharedMaterial(std::move(material));
    return go;
}

Camera* SolidCamera(Color background, Vector3 position = {0, 0, -5}) {
    GameObject* go = GameObject::Create("camera");
    go->transform()->position(position);
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
}

::testing::AssertionResult Near(Rgb got, Rgb want, float tol = 0.06f) {
    if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

constexpr Rgb kBlue{0, 0, 1}, kRed{1, 0, 0}, kGreen{0, 1, 0};

// Every frame test runs with both kinds of anti-aliasing: the smoothing pass draws the
// cameras into a picture of its own, which must keep viewports, layers and masks as they are.
class render_Frame : public GlFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool SmoothEdges() const override { return GetParam(); }
    Rgb Center(const RgbaImage& image) const { return MeanAround(image, kWidth / 2, kHeight / 2); }
};

}  // namespace

TEST_P(render_Frame, RenderTextureShowsTheCameraThatDrawsIntoIt) {
    // The lens camera alone sees a green quad on layer 9; the main camera looks at a quad
    // textured with the lens picture, and would see the green quad too were it not culled.
    auto picture = std::make_shared<RenderTexture>("lens", 64, 64);
    Camera* lensCam = SolidCamera({0, 0, 0, 1}, {10, 0, -5});
    lensCam->targetTexture(picture);
    lensCam->depth(5);  // a higher depth than the main camera: textures still draw first
    GameObject* secret = Quad({10, 0, 0}, MaterialOf("Unlit/Color", {0, 1, 0, 1}), 3);
    secret->layer(9);

    lensCam->cullingMask(1 << 9);

    // The main camera looks straight at where the secret quad would show if it were drawn.
    Camera* main = SolidCamera({0, 0, 1, 1}, {10, 0, -2.5f});
    main->cullingMask(~(1 << 9));
    auto lensMaterial = MaterialOf("Unlit/Texture", Color::white());
    lensMaterial->mainTexture(picture);
    Quad({10, 0, 1}, lensMaterial, 0.6f)->layer(10);

    const RgbaImage image = Frame();
    EXPECT_TRUE(Near(Center(image), kGreen)) << "the lens quad shows the lens camera's picture";
    const Vector3 edge = main->WorldToScreenPoint({10.7f, 0, 0});
    EXPECT_TRUE(Near(MeanAround(image, static_cast<int>(edge.x), static_cast<int>(edge.y)), kBlue))
        << "the main camera culls layer 9";
}

TEST_P(render_Frame, RenderTexturesOfAnyShapeDrawWithTheDepthBufferTheyAskFor) {
    // Two quads that cut through each other, seen by a camera drawing into a 150 x 90
    // texture: a depth buffer shows each in front on its own side; without one the later
    // drawn covers the other everywhere.
    struct Case {
        int depth;
        Rgb left, right;
    } cases[] = {{24, kRed, kGreen}, {16, kRed, kGreen}, {0, kGreen, kGreen}};
    for (const Case& c : cases) {
        engine.reset();  // a fresh scene for each case
        engine = std::make_unique<Engine>();
        engine->screen().width = kWidth;
        engine->screen().height = kHeight;
        auto picture = std::make_shared<RenderTexture>("odd", 150, 90, c.depth);
        Camera* pictureCam = SolidCamera({0, 0, 0, 1}, {20, 0, -4});
        pictureCam->targetTexture(picture);
        pictureCam->cullingMask(1 << 9);
        Quad({20, 0, 0}, MaterialOf("Unlit/Color", {1, 0, 0, 1}), 4)->layer(9);
        GameObject* slanted = Quad({20, 0, 0}, MaterialOf("Unlit/Color", {0, 1, 0, 1}), 4);
        slanted->layer(9);
        slanted->transform()->eulerAngles({0, 45, 0});  // its right half comes towards the camera

        Camera* main = SolidCamera({0, 0, 1, 1}, {0, 0, -2});
        main->cullingMask(~(1 << 9));
        auto shown = MaterialOf("Unlit/Texture", Color::white());
        shown->mainTexture(picture);
        Quad({0, 0, 0}, shown, 4);

        const RgbaImage image = Frame();
        auto at = [&](float x) {
            const Vector3 s = main->WorldToScreenPoint({x, 0, 0});
            return MeanAround(image, static_cast<int>(s.x), static_cast<int>(s.y));
        };
        EXPECT_TRUE(Near(at(-0.5f), c.left)) << "depth " << c.depth << ", left";
        EXPECT_TRUE(Near(at(0.5f), c.right)) << "depth " << c.depth << ", right";
    }
}

TEST_P(render_Frame, FrontFacesWindClockwiseAndMirroredObjectsStayVisible) {
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 scale;
        bool visible;
    } cases[] = {
        {"facing the camera", {0, 0, 0}, {1, 1, 1}, true},
        {"turned away", {0, 180, 0}, {1, 1, 1}, false},
        {"mirrored on x, still facing the camera", {0, 0, 0}, {-1, 1, 1}, true},
        {"mirrored and turned away", {0, 180, 0}, {-1, 1, 1}, false},
    };
    SolidCamera({0, 0, 1, 1});
    GameObject* quad = Quad({0, 0, 0}, MaterialOf("Unlit/Color", {1, 0, 0, 1}), 2);
    for (const Case& c : cases) {
        quad->transform()->eulerAngles(c.euler);
        quad->transform()->localScale(c.scale);
        EXPECT_TRUE(Near(Center(Frame()), c.visible ? kRed : kBlue)) << c.what;
    }
}

TEST_P(render_Frame, LitMaterialsFollowTheSunAndUnlitOnesIgnoreIt) {
    SolidCamera({0, 0, 0, 1});
    auto* settings = GameObject::Create("settings")->AddComponent<RenderSettings>();
    settings->ambientLight = {0.2f, 0.2f, 0.2f, 1};
    GameObject* sun = GameObject::Create("sun");
    sun->AddComponent<Light>()->color = {1, 1, 1, 1};
    auto lit = MaterialOf("Standard", {0.8f, 0.8f, 0.8f, 1});
    auto unlit = MaterialOf("Unlit/Color", {0.8f, 0.8f, 0.8f, 1});
    GameObject* quad = Quad({0, 0, 0}, lit, 2);

    struct Case {
        const char* what;
        std::shared_ptr<Material> material;
        Vector3 sunTravel;
        float minLuma, maxLuma;
    } cases[] = {
        // The quad faces -z: light travelling +z falls straight onto it.
        {"lit, sun on the face", lit, {0, 0, 1}, 0.75f, 1.0f},
        {"lit, sun behind it: ambient only", lit, {0, 0, -1}, 0.1f, 0.25f},
        {"unlit, sun on the face", unlit, {0, 0, 1}, 0.76f, 0.84f},
        {"unlit, sun behind it", unlit, {0, 0, -1}, 0.76f, 0.84f},
    };
    for (const Case& c : cases) {
        quad->GetComponent<MeshRenderer>()->sharedMaterial(c.material);
        sun->transform()->forward(c.sunTravel);
        const float luma = Center(Frame()).luma();
        EXPECT_GE(luma, c.minLuma) << c.what;
        EXPECT_LE(luma, c.maxLuma) << c.what;
    }
}

TEST_P(render_Frame, TransparentSurfacesBlendOverOpaqueOnesBehindThem) {
    SolidCamera({0, 0, 0, 1});
    // The see-through quad is created first and is nearer: it must still draw after the wall.
    Quad({0, 0, 1}, MaterialOf("Unlit/Transparent", {1, 0, 0, 0.5f}), 2);
    Quad({0, 0, 3}, MaterialOf("Unlit/Color", {0, 0, 1, 1}), 4);
    EXPECT_TRUE(Near(Center(Frame()), {0.5f, 0, 0.5f}));
}

TEST_P(render_Frame, MeshesUploadAgainOnlyWhenTheirVersionChanges) {
    SolidCamera({0, 0, 0, 1});
    auto mesh = QuadMesh(2, 2, {1, 0, 0, 1});
    Quad({0, 0, 0}, MaterialOf("Unlit/Color", Color::white()), 2, mesh);
    EXPECT_TRUE(Near(Center(Frame()), kRed));
    mesh->colors.assign(4, Color{0, 1, 0, 1});
    EXPECT_TRUE(Near(Center(Frame()), kRed)) << "an edit without a version bump keeps the uploaded copy";
    ++mesh->version;
    EXPECT_TRUE(Near(Center(Frame()), kGreen));
}

TEST_P(render_Frame, CamerasDrawInDepthOrderIntoTheirViewportRects) {
    Camera* left = SolidCamera({1, 0, 0, 1});
    left->rect({0, 0, 0.5f, 1});
    left->depth(1);
    Camera* full = SolidCamera({0, 0, 1, 1});
    full->depth(0);
    const RgbaImage image = Frame();
    EXPECT_TRUE(Near(MeanAround(image, kWidth / 4, kHeight / 2), kRed)) << "the higher depth draws over the lower";
    EXPECT_TRUE(Near(MeanAround(image, 3 * kWidth / 4, kHeight / 2), kBlue)) << "outside its rect nothing is drawn";
    (void)full;
}

TEST_P(render_Frame, OrthographicCamerasShowOrthographicSizeAsHalfTheHeight) {
    Camera* cam = SolidCamera({0, 0, 0, 1});
    cam->orthographic(true);
    cam->orthographicSize(1);
    // A unit quad far away still covers exactly half the view's height.
    Quad({0, 0, 50}, MaterialOf("Unlit/Color", {1, 1, 1, 1}), 1);
    const RgbaImage image = Frame();
    const int y = kHeight / 2;
    EXPECT_GT(MeanAround(image, kWidth / 2, y + kHeight / 4 - 4, 1).luma(), 0.9f);
    EXPECT_LT(MeanAround(image, kWidth / 2, y + kHeight / 4 + 4, 1).luma(), 0.1f);
}

TEST_P(render_Frame, SkyboxCamerasClearToTheSkyGradient) {
    GameObject* go = GameObject::Create("camera");
    go->AddComponent<Camera>();  // Skybox is the default
    auto* settings = GameObject::Create("settings")->AddComponent<RenderSettings>();
    settings->skyTopColor = {0, 0, 1, 1};
    settings->skyBottomColor = {1, 1, 0, 1};
    // Keep the sun's glow out of the picture.
    GameObject::Create("sun")->AddComponent<Light>()->transform()->forward({0, 1, 0});
    const RgbaImage image = Frame();
    const Rgb top = MeanAround(image, kWidth / 2, kHeight - 4), horizon = MeanAround(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(top.b, top.r) << "looking up shows the top colour";
    EXPECT_TRUE(Near(horizon, {1, 1, 0}, 0.1f)) << "the horizon shows the bottom colour";
}

TEST_P(render_Frame, UnreadableTexturesDrawAsACheckerAndAreLoggedOncePerFile) {
    std::ostringstream log;
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(log)));

    SolidCamera({0, 0, 1, 1});
    auto a = MaterialOf("Unlit/Texture", Color::white());
    a->mainTexture(std::make_shared<Texture>("gone", 64, 64, "/nonexistent/gone.png"));
    auto b = MaterialOf("Unlit/Texture", Color::white());
    b->mainTexture(std::make_shared<Texture>("gone-again", 64, 64, "/nonexistent/gone.png"));
    auto c = MaterialOf("Unlit/Texture", Color::white());
    c->mainTexture(std::make_shared<Texture>("other", 64, 64, "/nonexistent/other.png"));
    Quad({0, 0, 0}, a, 4);
    Quad({-3, 0, 0}, b, 1);
    Quad({3, 0, 0}, c, 1);
    Frame();
    const RgbaImage image = Frame();
    spdlog::set_default_logger(previous);

    // Magenta and black squares, never the blue behind.
    int magenta = 0, black = 0, other = 0;
    for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y)
        for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
            const Rgb p = PixelAt(image, x, y);
            if (p.r > 0.9f && p.b > 0.9f && p.g < 0.1f) ++magenta;
            else if (p.luma() < 0.05f) ++black;
            else ++other;
        }
    EXPECT_GT(magenta, 200);
    EXPECT_GT(black, 200);
    EXPECT_LT(other, 100);
    const std::string text = log.str();
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("gone.png"), 1u) << text;
    EXPECT_EQ(count("other.png"), 1u) << text;
}

TEST_P(render_Frame, UiOverlayDrawsTintedGlyphAndGreyBatches) {
    SolidCamera({0, 0, 0, 1});
    Frame();
    // A one-channel "atlas": the left half full coverage, the right half none.
    auto atlas = std::make_shared<Texture>("atlas", 4, 1);
    atlas->channels = 1;
    atlas->pixels = {255, 255, 0, 0};

    UiDrawList list;
    auto rect = [&](float x0, float y0, float x1, float y1, Color c, Vector2 uv0, Vector2 uv1) {
        const auto base = static_cast<std::uint32_t>(list.vertices.size());
        list.vertices.push_back({{x0, y0}, {uv0.x, uv0.y}, c});
        list.vertices.push_back({{x0, y1}, {uv0.x, uv1.y}, c});
        list.vertices.push_back({{x1, y1}, {uv1.x, uv1.y}, c});
        list.vertices.push_back({{x1, y0}, {uv1.x, uv0.y}, c});
        list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    rect(0, 0, 80, 80, {1, 0, 0, 1}, {0, 0}, {1, 1});  // plain red
    list.batches.push_back({nullptr, false, false, 0, 6});
    rect(80, 0, 160, 80, {1, 0.5f, 0, 1}, {0, 0}, {1, 1});  // orange text over the two texels
    list.batches.push_back({atlas, true, false, 6, 6});
    rect(0, 120, 160, 240, {0, 1, 0, 1}, {0, 0}, {1, 1});  // green, drawn grey
    list.batches.push_back({nullptr, false, true, 12, 6});

    renderer->DrawUi(list, kWidth, kHeight, kWidth, kHeight);
    RgbaImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.rgba = renderer->ReadPixels(kWidth, kHeight);
    window->Swap();

    EXPECT_TRUE(Near(MeanAround(image, 40, 40), kRed));
    EXPECT_TRUE(Near(MeanAround(image, 95, 40), {1, 0.5f, 0})) << "covered half takes the vertex colour";
    EXPECT_TRUE(Near(MeanAround(image, 145, 40), {0, 0, 0})) << "uncovered half stays clear";
    const float g = 0.587f;
    EXPECT_TRUE(Near(MeanAround(image, 80, 180), {g, g, g}));
}

TEST_P(render_Frame, SmoothingBlendsSlantedEdgesAndLeavesFlatAreasAsDrawn) {
    // A black square turned 30 degrees on white: its slanted sides cross pixel rows at every step.
    SolidCamera({1, 1, 1, 1});
    GameObject* square = Quad({0, 0, 0}, MaterialOf("Unlit/Color", {0, 0, 0, 1}), 2);
    square->transform()->rotation(glm::angleAxis(glm::radians(30.0f), Vector3{0, 0, 1}));
    const RgbaImage image = Frame();

    int between = 0;  // pixels neither black nor white: the edges' blend
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (const float l = PixelAt(image, x, y).luma(); l > 0.1f && l < 0.9f) ++between;
    // Without any anti-aliasing the count is 0; both ways blend a good share of the edge's
    // pixels (the square's outline is some 400 pixels long here).
    EXPECT_GT(between, 150) << "the slanted edges are blended";
    const Rgb inside = PixelAt(image, kWidth / 2, kHeight / 2), outside = PixelAt(image, 4, 4);
    EXPECT_TRUE(Near(inside, {0, 0, 0}, 0.004f)) << "a flat area keeps its exact colour";
    EXPECT_TRUE(Near(outside, {1, 1, 1}, 0.004f));
}

INSTANTIATE_TEST_SUITE_P(Antialiasing, render_Frame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SmoothingPass" : "Multisampled"; });

// Every program compiles with the prefix of the context it runs on, desktop or ES.
class render_Shaders : public GlFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool UseGles() const override { return GetParam(); }
};

TEST_P(render_Shaders, EveryProgramCompilesAndLinks) {
    const GlslDialect dialect = GetParam() ? GlslDialect::Es300 : GlslDialect::Desktop330;
    EXPECT_EQ(renderer->dialect(), dialect);
    for (const ShaderProgramSource& source : ShaderPrograms()) {
        std::string error;
        const std::uint32_t program = CompileShaderProgram(dialect, source, error);
        EXPECT_NE(program, 0u) << source.name << ": " << error;
        glDeleteProgram(program);
    }
    // And a frame with a lit mesh draws on it.
    SolidCamera({0, 0, 0, 1});
    Quad({0, 0, 0}, MaterialOf("Standard", {1, 0, 0, 1}), 2);
    EXPECT_GT(MeanAround(Frame(), kWidth / 2, kHeight / 2).r, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, render_Shaders, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES30" : "OpenGL33Core"; });
