/*
 * Turns shape names into coverage masks by way of signed distances. Rasterize picks one distance
 * function for the name, samples it at the centre of each pixel, and Coverage turns the distance
 * into a byte. Boxes are measured directly in pixels, while icons are described in a unit square
 * and scaled to the box. Icons are put together from a few primitives, where the std::min of two
 * distances is the union of the two shapes.
 */
#include "Engine/Sdl/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace zembrio::shapes {

namespace {

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

// Signed distances: negative inside, in the units of the point.
float Circle(P p, P c, float r) { return Length(p - c) - r; }

// A line from `a` to `b` thickened by `r`, with round ends. `h` is how far along the line the
// nearest point lies, held to 0..1 so that it stays between the ends. `a` and `b` must differ, or
// the division is 0 / 0.
float Segment(P p, P a, P b, float r) {
    const P pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// `half` includes the rounded corner. `q` is the point measured from the corner circle's centre,
// with the four quadrants folded into one. With half 10 by 10 and r 4, a point 12 to the right of
// the centre has q = (6, -6), which gives 6 + 0 - 4 = 2 outside.
float RoundBox(P p, P centre, P half, float r) {
    const P q{std::abs(p.x - centre.x) - half.x + r, std::abs(p.y - centre.y) - half.y + r};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Keeps the smallest squared distance to an edge and takes the root once at the end. The sign
// flips at each edge that a level ray from `p` crosses, so an odd count ends negative, inside. The
// points may go round either way.
float Polygon(P p, const P* v, std::size_t n) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const P e = v[j] - v[i], w = p - v[i];
        const P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Icons, drawn in a unit square (y down).
using Icon = std::function<float(P)>;

float Star(P p) {
    static const std::array<P, 10> points = [] {
        std::array<P, 10> v{};
        const float pi = 3.14159265f;
        for (int i = 0; i < 10; ++i) {
            // Even points are the tips, odd ones the notches. Point 0 lies at -90 degrees, which
            // is up with y down: 0.53 - 0.48 = 0.05 from the top.
            const float r = i % 2 == 0 ? 0.48f : 0.2f;
            const float a = -pi / 2 + static_cast<float>(i) * pi / 5;
            v[static_cast<std::size_t>(i)] = {0.5f + r * std::cos(a), 0.53f + r * std::sin(a)};
        }
        return v;
    }();
    return Polygon(p, points.data(), points.size());
}

float Heart(P p) {
    // Two lobes and the polygon from their outer tangents down to the tip.
    static const std::array<P, 6> body = [] {
        const P tip{0.5f, 0.9f};
        const float r = 0.22f;
        // Of the two tangent points, the outer one (`side` -1 left, +1 right).
        auto tangent = [&](P c, float side) {
            const P v = c - tip;
            const float d = Length(v);
            const P u = v * (1 / d);
            const float len = std::sqrt(d * d - r * r);
            P best{};
            for (float sign : {-1.0f, 1.0f}) {
                // A tangent leans asin(r / d) away from the line to the lobe's centre. Here d is
                // about 0.579, so the lean is about 22 degrees and `len` about 0.536.
                const float a = std::asin(r / d) * sign;
                const P dir{u.x * std::cos(a) - u.y * std::sin(a), u.x * std::sin(a) + u.y * std::cos(a)};
                const P t = tip + dir * len;
                if (sign < 0 || t.x * side > best.x * side) best = t;
            }
            return best;
        };
        const P left{0.29f, 0.36f}, right{0.71f, 0.36f};
        return std::array<P, 6>{tip, tangent(left, -1), left, P{0.5f, 0.36f}, right, tangent(right, 1)};
    }();
    return std::min({Circle(p, {0.29f, 0.36f}, 0.22f), Circle(p, {0.71f, 0.36f}, 0.22f),
                     Polygon(p, body.data(), body.size())});
}

float Check(P p) {
    return std::min(Segment(p, {0.2f, 0.52f}, {0.42f, 0.74f}, 0.075f),
                    Segment(p, {0.42f, 0.74f}, {0.8f, 0.3f}, 0.075f));
}

float Play(P p) {
    static const P v[] = {{0.3f, 0.2f}, {0.3f, 0.8f}, {0.82f, 0.5f}};
    // Taking 0.02 off the distance grows the triangle by that much and rounds its corners.
    return Polygon(p, v, 3) - 0.02f;
}

float Pause(P p) {
    return std::min(RoundBox(p, {0.34f, 0.5f}, {0.09f, 0.3f}, 0.04f),
                    RoundBox(p, {0.66f, 0.5f}, {0.09f, 0.3f}, 0.04f));
}

float Stop(P p) { return RoundBox(p, {0.5f, 0.5f}, {0.3f, 0.3f}, 0.06f); }

float Mic(P p) {
    const float body = Segment(p, {0.5f, 0.24f}, {0.5f, 0.46f}, 0.14f);
    // The holder: the lower half of a ring around the body.
    float holder = std::abs(Length(p - P{0.5f, 0.46f}) - 0.24f) - 0.04f;
    // Above the ring's centre two short upright bars carry on from its ends, 0.24 to either side
    // of the middle.
    if (p.y < 0.46f) holder = std::min(Segment(p, {0.26f, 0.46f}, {0.26f, 0.4f}, 0.04f),
                                       Segment(p, {0.74f, 0.46f}, {0.74f, 0.4f}, 0.04f));
    const float stem = Segment(p, {0.5f, 0.7f}, {0.5f, 0.86f}, 0.04f);
    const float base = Segment(p, {0.34f, 0.87f}, {0.66f, 0.87f}, 0.04f);
    return std::min({body, holder, stem, base});
}

float Arrow(P p) {
    return std::min({Segment(p, {0.18f, 0.5f}, {0.8f, 0.5f}, 0.065f),
                     Segment(p, {0.8f, 0.5f}, {0.56f, 0.26f}, 0.065f),
                     Segment(p, {0.8f, 0.5f}, {0.56f, 0.74f}, 0.065f)});
}

// Flipping the point across x = 0.5 flips the picture.
float Back(P p) { return Arrow({1 - p.x, p.y}); }

float Close(P p) {
    return std::min(Segment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f),
                    Segment(p, {0.75f, 0.25f}, {0.25f, 0.75f}, 0.07f));
}

float Plus(P p) {
    return std::min(Segment(p, {0.5f, 0.2f}, {0.5f, 0.8f}, 0.07f),
                    Segment(p, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.07f));
}

float Disc(P p) { return Circle(p, {0.5f, 0.5f}, 0.5f); }
float Ring(P p) { return std::abs(Length(p - P{0.5f, 0.5f}) - 0.44f) - 0.06f; }

const std::unordered_map<std::string, Icon>& Icons() {
    // Built at the first call and never changed, so Rasterize may keep a reference to an entry.
    static const std::unordered_map<std::string, Icon> icons = {
        {"circle", Disc}, {"round", Disc}, {"ring", Ring},   {"star", Star},   {"check", Check},
        {"play", Play},   {"pause", Pause}, {"stop", Stop},   {"mic", Mic},     {"heart", Heart},
        {"arrow", Arrow}, {"back", Back},   {"close", Close}, {"plus", Plus},
    };
    return icons;
}

bool IsBox(const std::string& name) {
    return name == "rect" || name == "roundrect" || name == "pill" || name == "bar";
}

std::uint8_t Coverage(float distancePixels) {
    // The edge fades over one pixel: a centre right on it gets 128, half a pixel inside 255, half
    // a pixel outside 0.
    const float c = std::clamp(0.5f - distancePixels, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

bool IsKnown(const std::string& name) { return IsBox(name) || Icons().count(name) > 0; }

bool KeepsAspect(const std::string& name) { return Icons().count(name) > 0; }

bool Rasterize(const std::string& name, int width, int height, float cornerRadius,
               std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || !IsKnown(name)) return false;
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The buffer already holds 255 throughout, which is the whole rectangle.
    if (name == "rect") return true;
    std::function<float(P)> distance;  // in pixels
    if (IsBox(name)) {
        // A pill of 100 x 40 gets radius 20. The clamp holds a roundrect to the same limit, past
        // which the corner circles would overlap.
        float r = name == "roundrect" ? cornerRadius : std::min(w, h) / 2;
        r = std::clamp(r, 0.0f, std::min(w, h) / 2);
        distance = [=](P p) { return RoundBox(p, {w / 2, h / 2}, {w / 2, h / 2}, r); };
    } else {
        // Unit square stretched over the box; distances scale by its smaller side.
        const Icon& icon = Icons().at(name);
        const float s = std::min(w, h);
        // In a 200 x 100 box, x = 100 becomes 0.5 and a distance of 0.1 becomes 10 pixels. This is
        // exact for a square box and an approximation for a stretched one.
        distance = [=, &icon](P p) { return icon({p.x / w, p.y / h}) * s; };
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                Coverage(distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
    return true;
}

}  // namespace zembrio::shapes
