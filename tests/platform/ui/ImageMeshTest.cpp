/*
 * Checks the vertices, uvs and triangles that an Image produces for its simple, sliced and filled
 * types, without drawing anything. A test builds an ImageScene, sets the sprite and the fill or
 * border options, and only then asks for the mesh, because the mesh is a snapshot of the settings
 * at that moment. BoundsOf and Area reduce that mesh to a box and a signed area, which are
 * compared with numbers worked out by hand in tables of cases. A new scene per case keeps settings
 * from leaking from one case into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A 64 × 64 sprite in the lower-left quarter of a 128 × 128 texture: uvs 0 .. 0.5.
std::shared_ptr<Sprite> QuarterSprite(Vector4 border = {0, 0, 0, 0}) {
    // Borders come in the order left, bottom, right, top, in sprite pixels.
    auto texture = std::make_shared<Texture>("sheet", 128, 128);
    return std::make_shared<Sprite>("icon", texture, Rect{0, 0, 64, 64}, Vector2{0.5f, 0.5f}, border);
}

// With the default pivot the mesh runs from (0, 0) to the size, so expected positions read as
// plain distances from the lower-left corner. Another pivot shifts them: 0.5 on a width of 200
// gives -100 .. 100.
struct ImageScene {
    explicit ImageScene(Vector2 size, Vector2 pivot = {0, 0}) {
        image = ui.Add<Image>("image", {0, 0}, size);
        image->rectTransform()->pivot(pivot);
    }
    UiMesh Mesh() {
        UiMesh mesh;
        image->PopulateMesh(mesh, {});
        return mesh;
    }
    UiScene ui{1080, 1920};
    Image* image;
};

struct Bounds {
    // The box starts inside out, so the first vertex sets both ends. An empty mesh leaves min
    // above max, which matches no expected box.
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};

Bounds BoundsOf(const UiMesh& m, bool uv = false) {
    Bounds b;
    for (const UiVertex& v : m.vertices) {
        const Vector2 p = uv ? v.uv : v.position;
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Counter-clockwise triangles add and clockwise ones subtract, so a flipped or overlapping
// triangle changes the sum: (0, 0), (2, 0), (0, 2) gives 0.5 * (2 * 2 - 0) = 2, and the reverse
// order gives -2.
float Area(const UiMesh& m) {
    float a = 0;
    // Writing i + 2 on the left avoids subtracting from an unsigned size, which would wrap around
    // for an empty mesh.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                      r = m.vertices[m.indices[i + 2]].position;
        a += 0.5f * ((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));  // signed: winding counts
    }
    return a;
}

}  // namespace

TEST(ImageMesh, LinearFillsCutTheQuadAndItsUvs) {
    using F = Image::FillMethod;
    struct Case {
        const char* name;
        F method;
        int origin;
        float amount;
        Vector2 min, max, uvMin, uvMax;
    };
    // Positions and uvs are cut by the same fraction. A quarter from the right keeps 50 of 200
    // units, x 150 .. 200, and the last quarter of the uv range 0 .. 0.5, which starts at 0.5 *
    // 0.75 = 0.375.
    const std::vector<Case> cases = {
        {"horizontal from the left, half", F::Horizontal, Image::Left, 0.5f, {0, 0}, {100, 100}, {0, 0}, {0.25f, 0.5f}},
        {"horizontal from the right, quarter", F::Horizontal, Image::Right, 0.25f, {150, 0}, {200, 100}, {0.375f, 0},
         {0.5f, 0.5f}},
        {"vertical from the bottom, half", F::Vertical, Image::Bottom, 0.5f, {0, 0}, {200, 50}, {0, 0}, {0.5f, 0.25f}},
        {"vertical from the top, 30 %", F::Vertical, Image::Top, 0.3f, {0, 70}, {200, 100}, {0, 0.35f}, {0.5f, 0.5f}},
        {"radial, full", F::Radial360, Image::Bottom360, 1, {0, 0}, {200, 100}, {0, 0}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageScene s({200, 100});
        s.image->sprite(QuarterSprite());
        s.image->type(Image::Type::Filled);
        s.image->fillMethod(c.method);
        s.image->fillOrigin(c.origin);
        s.image->fillAmount(c.amount);
        const UiMesh m = s.Mesh();
        // Six indices are the two triangles of one quad; the full radial fill has to come out as a
        // plain quad too, not as a fan.
        ASSERT_EQ(m.indices.size(), 6u);
        const Bounds p = BoundsOf(m), uv = BoundsOf(m, true);
        EXPECT_TRUE(Near(p.min, c.min));
        EXPECT_TRUE(Near(p.max, c.max));
        EXPECT_TRUE(Near(uv.min, c.uvMin));
        EXPECT_TRUE(Near(uv.max, c.uvMax));
    }
    // A fill of zero must give no geometry at all, not a quad of no width. The image has no sprite
    // here.
    ImageScene empty({200, 100});
    empty.image->type(Image::Type::Filled);
    empty.image->fillAmount(0);
    EXPECT_TRUE(empty.Mesh().empty());
}

TEST(ImageMesh, RadialFillCoversTheSweptPartOfTheRect) {
    struct Case {
        const char* name;
        int origin;
        bool clockwise;
        float amount;
        Vector2 min, max;  // bounds of the covered part, rect 200 × 100
    };
    // The sweep is measured in the rect's own proportions, not in true degrees. An eighth from the
    // right ends exactly at the upper-right corner: the triangle (100, 50), (200, 50), (200, 100)
    // covers 2500, an eighth of 20000. A true 45 degrees would leave through the top edge at x =
    // 150 and cover 3750.
    const std::vector<Case> cases = {
        {"quarter clockwise from the bottom: the lower-left", Image::Bottom360, true, 0.25f, {0, 0}, {100, 50}},
        {"quarter counter-clockwise from the bottom: the lower-right", Image::Bottom360, false, 0.25f, {100, 0},
         {200, 50}},
        {"quarter clockwise from the top: the upper-right", Image::Top360, true, 0.25f, {100, 50}, {200, 100}},
        {"half clockwise from the left: the upper half", Image::Left360, true, 0.5f, {0, 50}, {200, 100}},
        {"an eighth from the right, up to the corner", Image::Right360, false, 0.125f, {100, 50}, {200, 100}},
        {"three quarters", Image::Bottom360, true, 0.75f, {0, 0}, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageScene s({200, 100});
        s.image->sprite(QuarterSprite());
        s.image->type(Image::Type::Filled);
        s.image->fillMethod(Image::FillMethod::Radial360);
        s.image->fillOrigin(c.origin);
        s.image->fillClockwise(c.clockwise);
        s.image->fillAmount(c.amount);
        const UiMesh m = s.Mesh();
        // The amount equals the covered share because these sweeps end at a corner or at the
        // middle of a side. Triangles wound the wrong way for one fill direction would make the
        // sum too small or negative.
        EXPECT_NEAR(Area(m), c.amount * 200 * 100, 0.5f) << "counter-clockwise triangles covering the amount";
        const Bounds b = BoundsOf(m);
        EXPECT_TRUE(Near(b.min, c.min, 0.01f));
        EXPECT_TRUE(Near(b.max, c.max, 0.01f));
        for (const UiVertex& v : m.vertices)  // uvs follow the position across the sprite
            EXPECT_TRUE(Near(v.uv, v.position / Vector2(200, 100) * 0.5f));
    }
}

TEST(ImageMesh, NineSliceKeepsBordersAtTheirSize) {
    // Borders left 10, bottom 20, right 30, top 40 sprite pixels.
    struct Case {
        const char* name;
        Vector2 size;
        bool fillCenter;
        std::set<float> xs, ys;
        std::size_t quads;
    };
    // In the small rect the borders 10 + 30 must fit into 20, so they halve to 5 and 15 and meet
    // at x = 5; 20 + 40 into 30 gives 10 and 20. The middle column and row vanish, leaving the
    // four corner quads.
    const std::vector<Case> cases = {
        {"large rect", {300, 200}, true, {0, 10, 270, 300}, {0, 20, 160, 200}, 9},
        {"hollow frame", {300, 200}, false, {0, 10, 270, 300}, {0, 20, 160, 200}, 8},
        {"rect smaller than the borders squeezes them in proportion", {20, 30}, true, {0, 5, 20}, {0, 10, 30}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageScene s(c.size);
        s.image->sprite(QuarterSprite({10, 20, 30, 40}));
        s.image->type(Image::Type::Sliced);
        s.image->fillCenter(c.fillCenter);
        const UiMesh m = s.Mesh();
        // Sets drop duplicates but compare floats exactly, so a coordinate off by a rounding error
        // would show up as an extra entry.
        std::set<float> xs, ys, us, vs;
        for (const UiVertex& v : m.vertices) {
            xs.insert(v.position.x);
            ys.insert(v.position.y);
            us.insert(v.uv.x);
            vs.insert(v.uv.y);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        EXPECT_EQ(m.indices.size(), c.quads * 6);
        // Texture coordinates always cut at the border pixels, whatever the rect.
        EXPECT_EQ(us, (std::set<float>{0, 10 / 128.0f, 34 / 128.0f, 0.5f}));
        // The top border starts at 64 - 40 = 24, as the right one starts at 64 - 30 = 34. Squeezed
        // corners need both inner values as well, since they meet in position but not in the
        // texture.
        EXPECT_EQ(vs, (std::set<float>{0, 20 / 128.0f, 24 / 128.0f, 0.5f}));
    }
}

TEST(ImageMesh, SimpleImagesStretchOrKeepTheSpriteAspect) {
    struct Case {
        const char* name;
        bool preserve;
        Vector2 pivot;
        Vector2 min, max;
    };
    // A 64 × 32 sprite in a 200 × 200 rect.
    const std::vector<Case> cases = {
        {"stretched", false, {0.5f, 0.5f}, {-100, -100}, {100, 100}},
        {"aspect kept, centred on the pivot", true, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
        {"aspect kept, pinned to a bottom pivot", true, {0.5f, 0}, {-100, 0}, {100, 100}},
    };
    // The sprite is 2:1, so it fits as 200 × 100 and leaves 100 units of height. The pivot shares
    // them out: 0.5 gives y -50 .. 50, and 0 leaves them all above, y 0 .. 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageScene s({200, 200}, c.pivot);
        s.image->sprite(std::make_shared<Sprite>("wide", std::make_shared<Texture>("t", 64, 32), Rect{0, 0, 64, 32}));
        // No type is set, so the image's default type is the one tested.
        s.image->preserveAspect(c.preserve);
        s.image->color({1, 0.5f, 0, 1});
        const UiMesh m = s.Mesh();
        const Bounds b = BoundsOf(m);
        EXPECT_TRUE(Near(b.min, c.min));
        EXPECT_TRUE(Near(b.max, c.max));
        EXPECT_EQ(m.vertices.at(0).color, (Color{1, 0.5f, 0, 1}));
    }
    ImageScene native({10, 10});
    native.image->sprite(QuarterSprite());
    // The native size is the sprite's 64 × 64 pixels, not the 128 × 128 of its texture.
    native.image->SetNativeSize();
    EXPECT_TRUE(Near(native.image->rectTransform()->size(), {64, 64}));
}
