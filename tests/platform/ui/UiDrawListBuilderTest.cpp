/*
 * Checks the vertex, index and batch lists made from a canvas hierarchy. A DrawScene supplies
 * images and labels, and Build() turns the scene's current state into a new list, so a test can
 * change something and build again. Expectations rest on one quad being four vertices and six
 * indices, with quads stored in draw order: vertex 4 * n starts quad n. The window is half the
 * canvas size, so positions given in canvas units come out halved in pixels.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct DrawScene {
    DrawScene() {
        sheet = std::make_shared<Texture>("sheet", 256, 256);
        other = std::make_shared<Texture>("other", 64, 64);
    }
    // Makes a new Sprite on each call, so images that merge into one batch do so because they
    // share a texture, not a sprite object.
    std::shared_ptr<Sprite> SpriteOn(const std::shared_ptr<Texture>& t, Rect r = {0, 0, 32, 32}) {
        return std::make_shared<Sprite>("s", t, r);
    }
    // The position is relative to the parent's lower-left corner, or the canvas's when parent is
    // null. A null sprite gives a plain rect with no texture.
    Image* ImageAt(Vector2 min, std::shared_ptr<Sprite> sprite, GameObject* parent = nullptr) {
        Image* img = ui.Add<Image>("image", min, {100, 100}, parent);
        img->sprite(std::move(sprite));
        return img;
    }
    // "Ready" is five glyphs, which is 20 vertices and 30 indices; the batch counts below rely on
    // that.
    Text* Label(Vector2 min) {
        Text* t = ui.Add<Text>("label", min, {300, 100});
        t->text("Ready");
        return t;
    }
    UiDrawList Build() {
        UiDrawList list;
        BuildUiDrawList(ui.engine.world(), ui.engine.screen(), list);
        return list;
    }
    UiScene ui{540, 960};
    std::shared_ptr<Texture> sheet, other;
};

// The build function gets a fresh DrawScene for each case. Counts are indices, not quads: 12 means
// two quads in one batch.
struct BatchCase {
    const char* name;
    std::function<void(DrawScene&)> build;
    std::vector<std::uint32_t> indexCounts;  // per batch, in order
};

}  // namespace

// Only neighbours in draw order may merge. With a label between two images of one sheet the result
// is 6, 30, 6, because joining the images would move one of them across the label.
TEST(UiDrawListBuilder, NeighboursSharingTextureAndMaterialMergeIntoOneBatch) {
    const std::vector<BatchCase> cases = {
        {"two sprites from one sheet",
         [](DrawScene& s) {
             s.ImageAt({0, 0}, s.SpriteOn(s.sheet, {0, 0, 32, 32}));
             s.ImageAt({200, 0}, s.SpriteOn(s.sheet, {32, 0, 32, 32}));
         },
         {12}},
        {"a label between them splits the run",
         [](DrawScene& s) {
             s.ImageAt({0, 0}, s.SpriteOn(s.sheet));
             s.Label({0, 300});
             s.ImageAt({200, 0}, s.SpriteOn(s.sheet));
         },
         {6, 30, 6}},
        {"different textures",
         [](DrawScene& s) {
             s.ImageAt({0, 0}, s.SpriteOn(s.sheet));
             s.ImageAt({200, 0}, s.SpriteOn(s.other));
         },
         {6, 6}},
        {"the grey button material",
         [](DrawScene& s) {
             s.ImageAt({0, 0}, s.SpriteOn(s.sheet));
             // Both images use the same sheet, so the material alone has to split them.
             s.ImageAt({200, 0}, s.SpriteOn(s.sheet))->material(std::make_shared<Material>(Graphic::kGreyMaterialName, Graphic::kGreyShader));
         },
         {6, 6}},
        {"plain rects without sprites", [](DrawScene& s) {
             // Two missing textures count as the same texture, so untextured rects merge as well.
             s.ImageAt({0, 0}, nullptr);
             s.ImageAt({200, 0}, nullptr);
         },
         {12}},
        {"two labels on one atlas",
         [](DrawScene& s) {
             s.Label({0, 0});
             s.Label({0, 300});
         },
         {60}},
        {"hidden and disabled graphics are skipped",
         [](DrawScene& s) {
             s.ImageAt({0, 0}, s.SpriteOn(s.sheet));
             // The two skipped images use the other texture and sit between the sheet images. If
             // either were drawn, the run would split and the single count of 12 would fail.
             s.ImageAt({0, 0}, s.SpriteOn(s.other))->gameObject()->SetActive(false);
             s.ImageAt({0, 0}, s.SpriteOn(s.other))->enabled(false);
             s.ImageAt({200, 0}, s.SpriteOn(s.sheet));
         },
         {12}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawScene s;
        c.build(s);
        const UiDrawList list = s.Build();
        std::vector<std::uint32_t> counts;
        // Running sum of index counts. Each batch must start where the one before ended, and the
        // final sum must equal the list's size, so there are no gaps, overlaps or leftover
        // indices.
        std::uint32_t next = 0;
        for (const UiBatch& b : list.batches) {
            counts.push_back(b.indexCount);
            EXPECT_EQ(b.firstIndex, next) << "batches cover the index list in order";
            next += b.indexCount;
        }
        EXPECT_EQ(counts, c.indexCounts);
        EXPECT_EQ(next, list.indices.size());
        for (std::uint32_t i : list.indices) EXPECT_LT(i, list.vertices.size());
    }
}

TEST(UiDrawListBuilder, BatchesCarryTextureKindAndGreyFlag) {
    DrawScene s;
    s.ImageAt({0, 0}, s.SpriteOn(s.sheet));
    Text* label = s.Label({0, 300});
    // Has no sprite, so its batch must carry a null texture along with the grey flag.
    Image* grey = s.ImageAt({200, 0}, nullptr);
    grey->grey(true);
    const UiDrawList list = s.Build();
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, s.sheet);
    EXPECT_FALSE(list.batches[0].alphaOnlyTexture);
    EXPECT_EQ(list.batches[1].texture, label->mainTexture());
    // The flag goes with a one-channel glyph atlas, whose pixels hold coverage and not colour; the
    // sprite's batch must leave it off.
    EXPECT_TRUE(list.batches[1].alphaOnlyTexture);
    EXPECT_EQ(list.batches[1].texture->channels, 1);
    EXPECT_EQ(list.batches[2].texture, nullptr);
    EXPECT_TRUE(list.batches[2].grey);
}

TEST(UiDrawListBuilder, VerticesAreWindowPixelsInCanvasThenHierarchyOrder) {
    DrawScene s;
    // A second canvas made later but sorted lower draws first.
    s.ui.canvas->sortingOrder(10);
    GameObject* backdrop = GameObject::Create("Backdrop");
    backdrop->AddComponent<Canvas>()->sortingOrder(0);
    Image* below = s.ui.Add<Image>("below", {0, 0}, {50, 50}, backdrop);
    Image* parent = s.ImageAt({100, 100}, nullptr);  // canvas units (100, 100)..(200, 200)
    // Placed from the parent's lower-left corner, so it starts at canvas (110, 100), which is
    // pixel (55, 50).
    Image* child = s.ImageAt({10, 0}, nullptr, parent->gameObject());
    parent->color({1, 0, 0, 1});
    child->color({0, 1, 0, 1});
    below->color({0, 0, 1, 1});

    const UiDrawList list = s.Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].color, below->color());
    EXPECT_EQ(list.vertices[4].color, parent->color());
    EXPECT_EQ(list.vertices[8].color, child->color());
    // 540 × 960 shows the canvas at half size.
    EXPECT_TRUE(Near(list.vertices[2].position, {25, 25}));
    EXPECT_TRUE(Near(list.vertices[4].position, {50, 50}));
    EXPECT_TRUE(Near(list.vertices[6].position, {100, 100}));
    EXPECT_TRUE(Near(list.vertices[8].position, {55, 50}));

    // The renderer's window changed: the same UI follows.
    s.ui.engine.screen().SetResolution(1080, 1920, false);
    const UiDrawList big = s.Build();
    EXPECT_TRUE(Near(big.vertices[6].position, {200, 200}));
}

// Compares the builder's vertices with GetWorldCorners, so the two ways of finding a rect's
// corners must agree under nested anchors, pivots, rotation and scale. A change to one transform
// path without the other fails here.
TEST(UiDrawListBuilder, VerticesLandOnTheRectsCornersUnderTurnedScaledAndStretchedParents) {
    struct Case {
        const char* name;
        Vector3 euler, scale;
        Vector2 pivot;
    };
    const std::vector<Case> cases = {
        {"plain", {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f}},
        {"turned about a corner", {0, 0, 30}, {1, 1, 1}, {0, 1}},
        {"scaled unevenly", {0, 0, 0}, {2, 0.5f, 1}, {0.25f, 0.75f}},
        {"turned and mirrored", {0, 0, -120}, {-1, 1.5f, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawScene s;
        // A stretched panel with margins, a turned or scaled box in it, a plain Transform
        // below that (rects skip it) and the image inside.
        GameObject* panel = s.ui.Box("panel", {0, 0}, {0, 0});
        auto* pr = panel->GetComponent<RectTransform>();
        pr->Stretch();
        pr->offsetMin({60, 80});
        pr->offsetMax({-100, -40});
        GameObject* box = s.ui.Box("box", {200, 300}, {300, 200}, panel);
        auto* br = box->GetComponent<RectTransform>();
        // Set after the box was placed, and before turning and scaling, which act about this
        // point.
        br->pivot(c.pivot);
        box->transform()->localEulerAngles(c.euler);
        box->transform()->localScale(c.scale);
        GameObject* holder = s.ui.engine.world().CreateGameObject("holder", box->transform());
        Image* img = s.ImageAt({0, 0}, nullptr, holder);
        auto* ir = img->rectTransform();
        // Separate anchors make the image's size depend on the box around it, so the stretched
        // case is tested below the turned one.
        ir->anchorMin({0.1f, 0.2f});
        ir->anchorMax({0.6f, 0.9f});
        ir->sizeDelta({20, -10});

        const UiDrawList list = s.Build();
        ASSERT_EQ(list.vertices.size(), 4u);
        // Quads run bottom-left, bottom-right, top-right, top-left; corners bottom-left,
        // top-left, top-right, bottom-right.
        const auto corners = ir->GetWorldCorners();
        // The pairing goes by the rect's own corners, not by where they land on screen. With an x
        // scale of -1 the rect's left side appears on the right, and the same indices must still
        // match.
        EXPECT_TRUE(Near(list.vertices[0].position, corners[0]));
        EXPECT_TRUE(Near(list.vertices[1].position, corners[3]));
        EXPECT_TRUE(Near(list.vertices[2].position, corners[2]));
        EXPECT_TRUE(Near(list.vertices[3].position, corners[1]));
    }
}

// The second Build must reflect the change, whatever the builder or the canvas keeps from the
// first.
TEST(UiDrawListBuilder, TheNextDrawFollowsGraphicsThatComeGoOrMove) {
    // Red, green and blue squares side by side; each case changes them after one draw.
    struct Case {
        const char* name;
        std::function<void(DrawScene&, std::vector<Image*>&)> change;
        std::vector<Color> drawn;  // colour of each quad, in draw order
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    const std::vector<Case> cases = {
        {"reordered", [](DrawScene&, std::vector<Image*>& i) { i[2]->transform()->SetSiblingIndex(0); },
         {blue, red, green}},
        {"one added", [](DrawScene& s, std::vector<Image*>&) { s.ImageAt({400, 0}, nullptr); }, {red, green, blue, white}},
        {"one disabled", [](DrawScene&, std::vector<Image*>& i) { i[1]->enabled(false); }, {red, blue}},
        {"one hidden with its object", [](DrawScene&, std::vector<Image*>& i) { i[0]->gameObject()->SetActive(false); },
         {green, blue}},
        {"one moved under another",
         [](DrawScene&, std::vector<Image*>& i) { i[0]->transform()->SetParent(i[2]->transform(), false); },
         {green, blue, red}},
        {"one moved out of the canvas",
         [](DrawScene&, std::vector<Image*>& i) { i[1]->transform()->SetParent(nullptr, false); }, {red, blue}},
        {"one destroyed",
         [](DrawScene& s, std::vector<Image*>& i) {
             s.ui.engine.world().Destroy(i[2]->gameObject());
             // Runs a frame after Destroy so that the object has left the hierarchy before the
             // next draw.
             s.ui.Tick();
         },
         {red, green}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawScene s;
        std::vector<Image*> images;
        for (const Color& colour : {red, green, blue}) {
            // The size is read before the push, so the squares start at 0, 100 and 200.
            images.push_back(s.ImageAt({images.size() * 100.0f, 0}, nullptr));
            images.back()->color(colour);
        }
        // This draw is part of the test and not just a check: without it there would be no earlier
        // result for the change to make stale.
        ASSERT_EQ(s.Build().vertices.size(), 12u);
        c.change(s, images);
        const UiDrawList list = s.Build();
        EXPECT_EQ(list.vertices.size(), 4 * c.drawn.size());
        // The second bound stops the loop from reading past the list when too few quads were
        // drawn, as the size check above does not end the test.
        for (std::size_t i = 0; i < c.drawn.size() && 4 * i < list.vertices.size(); ++i)
            EXPECT_EQ(list.vertices[4 * i].color, c.drawn[i]) << "quad " << i;
    }
}

// The shadow doubles the quads: vertices 0 to 3 are the copy and 4 to 7 the image. They share a
// texture, so both stay in one batch.
TEST(UiDrawListBuilder, ShadowDrawsAnOffsetTintedCopyUnderneath) {
    DrawScene s;
    Image* img = s.ImageAt({100, 100}, s.SpriteOn(s.sheet));
    img->color({1, 1, 1, 0.8f});
    auto* shadow = img->gameObject()->AddComponent<Shadow>();
    shadow->effectColor({0, 0, 0, 0.5f});
    shadow->effectDistance({4, -6});
    const UiDrawList list = s.Build();
    ASSERT_EQ(list.vertices.size(), 8u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.indices.size(), 12u);
    for (int i = 0; i < 4; ++i) {
        // Canvas units (4, -6) are window pixels (2, -3) at this size.
        EXPECT_TRUE(Near(list.vertices[i].position, list.vertices[i + 4].position + Vector2(2, -3)));
        EXPECT_EQ(list.vertices[i].uv, list.vertices[i + 4].uv);
        // The effect's alpha is multiplied by the image's: 0.5 × 0.8 = 0.4.
        EXPECT_EQ(list.vertices[i].color, (Color{0, 0, 0, 0.4f}));
        EXPECT_EQ(list.vertices[i + 4].color, img->color());
    }
    // The order of indices decides what is drawn first, so the first six must all refer to
    // vertices 0 to 3.
    EXPECT_LT(*std::max_element(list.indices.begin(), list.indices.begin() + 6), 4u) << "the shadow is drawn first";
}

TEST(UiDrawListBuilder, RawImageShowsItsTextureRegion) {
    DrawScene s;
    auto lens = std::make_shared<RenderTexture>("scope", 512, 512);
    RawImage* raw = s.ui.Add<RawImage>("lens", {0, 0}, {100, 100});
    raw->texture(lens);
    // The rect is an origin and a size, so the far corner is 0.25 + 0.5 = 0.75 on both axes.
    raw->uvRect({0.25f, 0.25f, 0.5f, 0.5f});
    const UiDrawList list = s.Build();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].texture, lens);
    EXPECT_TRUE(Near(list.vertices[0].uv, {0.25f, 0.25f}));
    EXPECT_TRUE(Near(list.vertices[2].uv, {0.75f, 0.75f}));
}
