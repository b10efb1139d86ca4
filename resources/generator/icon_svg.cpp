// The scalable icon: the frame's three arrows as polygons on 32 units,
// each in its colour with the lit and shaded edges of the drawn icon, in
// plain filled paths that every SVG renderer draws (no clipping, no
// filters). An edge band follows the outline inwards, as deep as the
// drawn icon's rule makes it: a pixel is shaded when a pixel one edge to
// its right or below is outside, lit (yellow only) when one to its left or
// above is, and the shade wins.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "arrow_shape.h"
#include "pictures.h"

using namespace arrows;

namespace {

using Point = std::pair<double, double>;

constexpr double Edge = 1.0;  // one 32nd of the size, as the larger drawn icons

std::string Colour(std::uint8_t index) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(Vga16[index]));
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Contour(const std::vector<Point>& points) {
    std::string d;
    for (std::size_t i = 0; i < points.size(); ++i)
        d += (i ? " " : "M") + Number(points[i].first) + "," + Number(points[i].second);
    return d + "Z";
}

// The outline at its place, in the picture's coordinates, and each point's
// outward normal (the mean of its two sides').
void Place(int place, std::vector<Point>* points, std::vector<Point>* normals) {
    const double turn = Places[place] * Pi / 180;
    points->clear();
    for (const Point& p : ArrowOutline())
        points->emplace_back(Centre + p.first * std::cos(turn) - p.second * std::sin(turn),
                             Centre + p.first * std::sin(turn) + p.second * std::cos(turn));
    const std::size_t n = points->size();
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = (*points)[i];
        const Point& b = (*points)[(i + 1) % n];
        area += a.first * b.second - b.first * a.second;
    }
    // With y downwards, a positive area runs clockwise on the screen, and
    // (dy, -dx) of each side points out of the shape.
    const double outward = area > 0 ? 1 : -1;
    std::vector<Point> sides(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = (*points)[i];
        const Point& b = (*points)[(i + 1) % n];
        const double dx = b.first - a.first, dy = b.second - a.second, length = std::hypot(dx, dy);
        sides[i] = length > 0 ? Point{outward * dy / length, -outward * dx / length} : Point{0, 0};
    }
    normals->assign(n, Point{0, 0});
    for (std::size_t i = 0; i < n; ++i) {
        const Point& before = sides[(i + n - 1) % n];
        const Point& after = sides[i];
        const double x = before.first + after.first, y = before.second + after.second, length = std::hypot(x, y);
        (*normals)[i] = length > 0 ? Point{x / length, y / length} : after;
    }
}

// A band along the outline of the arrow at `place`, depth(normal) deep, as
// a ring: the outline, and the outline moved inwards the other way round,
// filled by winding so that the inner line's twists at the corners stay
// filled. Where the arrow is thinner than the band (near the tip), the
// inner line keeps inside it.
template <typename Depth>
std::string Band(int place, const std::vector<Point>& points, const std::vector<Point>& normals, Depth depth) {
    std::vector<Point> inner;
    for (std::size_t i = points.size(); i-- > 0;) {
        double d = depth(normals[i]);
        Point q;
        for (int tries = 0;; ++tries) {
            q = {points[i].first - normals[i].first * d, points[i].second - normals[i].second * d};
            if (d == 0 || PlaceAt(q.first, q.second) == place) break;
            d = tries < 12 ? d / 2 : 0;
        }
        inner.push_back(q);
    }
    return Contour(points) + Contour(inner);
}

}  // namespace

std::string DrawArrowIconSvg(int frame) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
        "<title>Quillmark</title>\n";
    for (int place = 0; place < 3; ++place) {
        std::vector<Point> points, normals;
        Place(place, &points, &normals);
        const ArrowColour colour = ColourAt(frame, place);
        svg += "<path fill=\"" + Colour(colour.fill) + "\" d=\"" + Contour(points) + "\"/>\n";
        if (colour.lit != colour.fill)
            svg += "<path fill=\"" + Colour(colour.lit) + "\" d=\"" +
                   Band(place, points, normals, [](const Point& n) { return Edge * std::max({-n.first, -n.second, 0.0}); }) +
                   "\"/>\n";
        svg += "<path fill=\"" + Colour(colour.shade) + "\" d=\"" +
               Band(place, points, normals, [](const Point& n) { return Edge * std::max({n.first, n.second, 0.0}); }) +
               "\"/>\n";
    }
    return svg + "</svg>\n";
}
