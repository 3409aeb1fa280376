/*
 * Turns a sprite, or a plain tinted rect when there is none, into vertices and triangles.
 * PopulateMesh asks DrawingRect for the area to cover, then emits one quad, a nine-slice grid or a
 * partial fill, and each of these starts from the texture range that OuterUv returns. Sprite reads
 * go through shown(), so an override sprite changes texture, geometry and native size together.
 * Nothing is cached here: each call rebuilds from the current fields.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Point on the border of the square [-1, 1]² in the direction `angle` (radians).
Vector2 SquareBorder(float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    // Dividing by the larger component pushes the unit circle out to the square: 45° gives (0.707,
    // 0.707), which becomes (1, 1). That component is at least about 0.707, so the divisor is not
    // zero.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

std::shared_ptr<Texture> Image::mainTexture() const { return shown() ? shown()->texture() : nullptr; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !shown()) return;
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, shown()->rect().width * pixelsPerUnit_);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, shown()->rect().height * pixelsPerUnit_);
}

// Falls back to the full 0..1 range when there is no texture or it has no size, which also avoids
// dividing by zero. Otherwise a sprite at x 32, 64 wide, in a texture 256 wide runs from 0.125 to
// 0.375.
void Image::OuterUv(Vector2& uvMin, Vector2& uvMax) const {
    uvMin = {0, 0};
    uvMax = {1, 1};
    if (!shown() || !shown()->texture()) return;
    const auto& tex = *shown()->texture();
    if (tex.width() <= 0 || tex.height() <= 0) return;
    const Rect r = shown()->rect();
    const Vector2 size{static_cast<float>(tex.width()), static_cast<float>(tex.height())};
    uvMin = Vector2(r.x, r.y) / size;
    uvMax = Vector2(r.x + r.width, r.y + r.height) / size;
}

// Reads the rect transform without a check, so callers must test it first, as PopulateMesh does.
// Sliced images ignore preserveAspect and fill the whole rect.
Rect Image::DrawingRect() const {
    Rect r = rectTransform()->rect();
    if (!preserveAspect_ || !shown() || type_ == Type::Sliced) return r;
    const Rect s = shown()->rect();
    if (s.width <= 0 || s.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    // Shrink one side to the sprite's aspect, keeping the pivot where it was.
    const Vector2 pivot = rectTransform()->pivot();
    const float spriteAspect = s.width / s.height;
    // With a square sprite in a 200 by 100 rect and pivot x 0.5, the width becomes 100 and x moves
    // right by 50, half of the width removed.
    if (r.width / r.height > spriteAspect) {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

void Image::PopulateMesh(UiMesh& mesh, const UiMeshContext&) {
    if (!rectTransform()) return;
    const Rect r = DrawingRect();
    const Color c = drawColor();
    // A sliced image without a sprite or without borders has nothing to slice and ends up as the
    // single quad below.
    const bool hasBorder = shown() && shown()->border() != Vector4(0, 0, 0, 0);
    if (type_ == Type::Sliced && hasBorder) {
        AddSliced(mesh, r, c);
    } else if (type_ == Type::Filled) {
        AddFilled(mesh, r, c);
    } else {
        Vector2 uv0, uv1;
        OuterUv(uv0, uv1);
        mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, uv0, uv1, c);
    }
}

void Image::AddSliced(UiMesh& mesh, const Rect& r, Color c) const {
    Vector2 uv0, uv1;
    OuterUv(uv0, uv1);
    const Vector4 b = shown()->border();  // left, bottom, right, top (sprite pixels)
    Vector2 texSize{1, 1};
    // Without a usable texture OuterUv spans 0..1 over the sprite itself, so the borders are then
    // divided by the sprite's own size, kept at 1 or more to avoid dividing by zero.
    if (const auto& tex = shown()->texture(); tex && tex->width() > 0 && tex->height() > 0)
        texSize = {static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    else
        texSize = {std::max(1.0f, shown()->rect().width), std::max(1.0f, shown()->rect().height)};

    float left = b.x * pixelsPerUnit_, bottom = b.y * pixelsPerUnit_;
    float right = b.z * pixelsPerUnit_, top = b.w * pixelsPerUnit_;
    // Borders of 30 and 10 in a rect 20 wide are scaled by 0.5 to 15 and 5, leaving a middle
    // column of no width. The second test keeps the division away from a zero sum.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // Texture cuts use the unscaled border pixels, so a shrunk or multiplied border still shows
    // the whole border art, only drawn at another size.
    const float us[4] = {uv0.x, uv0.x + b.x / texSize.x, uv1.x - b.z / texSize.x, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + b.y / texSize.y, uv1.y - b.w / texSize.y, uv1.y};
    // Four cut lines on each axis bound three columns and three rows; the cell with i and j both 1
    // is the centre.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
}

void Image::AddFilled(UiMesh& mesh, const Rect& r, Color c) const {
    if (fillAmount_ <= 0) return;
    Vector2 uv0, uv1;
    OuterUv(uv0, uv1);
    Vector2 p0{r.x, r.y}, p1{r.x + r.width, r.y + r.height};
    const float f = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // Keep the fraction f of the rect along one axis, measured from the fill origin.
            const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
            // Any origin other than Right or Top counts as the near side, left or bottom.
            const bool fromFar = fillMethod_ == FillMethod::Horizontal ? fillOrigin_ == Right : fillOrigin_ == Top;
            const float size = axis == 0 ? r.width : r.height;
            if (fromFar) {
                p0[axis] = p1[axis] - size * f;
                uv0[axis] = uv1[axis] - (uv1[axis] - uv0[axis]) * f;
            } else {
                // The texture range is cut by the same fraction as the rect, so the sprite is
                // cropped and not squeezed: f 0.25 on a width of 200 draws the first 50 units with
                // the first quarter of the sprite.
                p1[axis] = p0[axis] + size * f;
                uv1[axis] = uv0[axis] + (uv1[axis] - uv0[axis]) * f;
            }
            break;
        }
        case FillMethod::Radial360:
            // A full circle covers the whole rect, so it needs no fan and uses the plain quad
            // below.
            if (f < 1) {
                AddRadial(mesh, r, uv0, uv1, c);
                return;
            }
            break;
    }
    mesh.AddQuad(p0, p1, uv0, uv1, c);
}

void Image::AddRadial(UiMesh& mesh, const Rect& r, Vector2 uv0, Vector2 uv1, Color c) const {
    // A fan from the centre over the rect's border, with every corner passed as a vertex so
    // each triangle's outer edge lies on one side of the rect.
    static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
    // The setter takes any int, so the index is clamped to stay inside the table.
    const float start = kOriginAngle[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = 2 * kPi * fillAmount_;
    const float dir = fillClockwise_ ? -1.0f : 1.0f;

    // Corners sit at 45° + k·90°; find how far ahead of the start the first one is.
    float firstCorner = std::fmod(dir * (kPi / 4 - start) + 4 * kPi, kPi / 2);
    // Adding 4π above keeps fmod's argument positive. A remainder of zero would mean the start is
    // itself a corner, already in the list, so the next one is a quarter turn on.
    if (firstCorner <= 0) firstCorner = kPi / 2;
    std::vector<Vector2> border{SquareBorder(start)};
    // Half a fill from the bottom sweeps 180° and passes corners at 45° and 135°, giving four
    // border points and three triangles.
    for (float offset = firstCorner; offset < sweep; offset += kPi / 2) border.push_back(SquareBorder(start + dir * offset));
    border.push_back(SquareBorder(start + dir * sweep));

    // Position and texture coordinate come from the same 0..1 fraction, so the sprite stays
    // aligned with the rect however far the fan reaches.
    auto toRect = [&](Vector2 n) {
        const Vector2 t = (n + Vector2(1, 1)) * 0.5f;
        return std::pair{Vector2(r.x + t.x * r.width, r.y + t.y * r.height), uv0 + t * (uv1 - uv0)};
    };
    const auto [centre, centreUv] = toRect({0, 0});
    const std::uint32_t hub = mesh.AddVertex(centre, centreUv, c);
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < border.size(); ++i) {
        const auto [p, uv] = toRect(border[i]);
        const std::uint32_t v = mesh.AddVertex(p, uv, c);
        if (i > 0) {
            // Clockwise fills visit the border in the opposite order, so the last two indices are
            // swapped to keep the same winding for both directions.
            if (fillClockwise_)
                mesh.AddTriangle(hub, v, prev);
            else
                mesh.AddTriangle(hub, prev, v);
        }
        prev = v;
    }
}

}  // namespace vantor
