// The Author picture: a wave breaking from right to left, its crest curling
// over a dark tube, foam on the lip and where the lip lands, a clouded sky
// and the open sea behind; below, a caption band. The scene is drawn in
// continuous tone, then ordered-dithered to a few of the 256 greys, which
// gives it the grain of an old dithered print.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace {

constexpr int Width = 433;
constexpr int Height = 237;
constexpr int BandTop = 201;
constexpr double Horizon = 84;

struct Point {
    double x, y;
};

// ---- Noise -------------------------------------------------------------

double Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double ValueNoise(double x, double y, int seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const double fx = x - ix, fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1 from a few octaves.
double Fbm(double x, double y, int seed, int octaves = 5) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + i * 17);
        total += amplitude;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / total;
}

double Smooth(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// ---- Curves ------------------------------------------------------------

// A smooth curve through the points (Catmull-Rom), sampled finely.
std::vector<Point> SmoothCurve(const std::vector<Point>& points) {
    std::vector<Point> curve;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point p0 = points[i ? i - 1 : 0], p1 = points[i], p2 = points[i + 1];
        const Point p3 = points[std::min(i + 2, points.size() - 1)];
        for (int step = 0; step < 12; ++step) {
            const double t = step / 12.0, t2 = t * t, t3 = t2 * t;
            auto blend = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            curve.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    curve.push_back(points.back());
    return curve;
}

bool InsidePolygon(const std::vector<Point>& polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Distance to a curve and how far along it (0..1) the nearest point lies.
double DistanceTo(const std::vector<Point>& curve, double x, double y, double* along) {
    double best = 1e9, bestAlong = 0;
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        const Point a = curve[i], b = curve[i + 1];
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double length2 = vx * vx + vy * vy;
        double t = length2 > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = a.x + t * vx - x, dy = a.y + t * vy - y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            bestAlong = (i + t) / (curve.size() - 1);
        }
    }
    if (along) *along = bestAlong;
    return std::sqrt(best);
}

// ---- The scene ---------------------------------------------------------

struct Wave {
    std::vector<Point> crest;  // outer surface: from the back over the top to the lip's tip
    std::vector<Point> under;  // the lip's underside and the face inside the tube
    std::vector<Point> body;   // the whole mass of water, as a polygon
    std::vector<Point> tube;   // the hollow under the lip
};

Wave MakeWave() {
    Wave wave;
    wave.crest = SmoothCurve({{440, 118}, {410, 104}, {378, 84}, {346, 60}, {316, 43}, {288, 35},
                              {260, 36}, {236, 44}, {215, 57}, {199, 74}, {190, 93}, {189, 110},
                              {195, 124}, {204, 131}});
    // From the lip's tip up its underside, round the hollow and down the
    // face to the trough: the tube is the space this curls round.
    wave.under = SmoothCurve({{204, 131}, {208, 116}, {214, 100}, {228, 85}, {247, 76}, {266, 76},
                              {282, 86}, {291, 102}, {292, 120}, {284, 136}, {268, 147},
                              {246, 152}, {224, 152}});
    wave.body = wave.crest;
    wave.body.insert(wave.body.end(), wave.under.begin(), wave.under.end());
    for (Point p : {Point{206, 158}, Point{240, 170}, Point{300, 178}, Point{440, 182}})
        wave.body.push_back(p);
    wave.tube = wave.under;
    return wave;
}

double Sky(double x, double y) {
    double light = 0.48 + 0.36 * Smooth(0, Horizon, y);
    // Banks of cloud, lit from above, thinning towards the horizon.
    const double n = Fbm(x / 70, y / 28, 3);
    const double cloud = Smooth(0.50, 0.72, n) * (1 - 0.6 * Smooth(Horizon - 40, Horizon, y));
    const double underside = Fbm(x / 70, (y - 5) / 28, 3);
    light += cloud * (0.32 - 0.18 * Smooth(0.55, 0.75, underside));
    return light;
}

double OpenSea(double x, double y) {
    const double depth = (y - Horizon) / (BandTop - Horizon);  // 0 far, 1 near
    double light = 0.58 - 0.30 * std::pow(depth, 0.6);
    // Ripples, long and flat in the distance, larger nearby.
    const double scale = 1 + 6 * depth;
    const double ripple = Fbm(x / (18 * scale), y / (1.6 * scale), 11, 4);
    light += (ripple - 0.5) * (0.25 + 0.2 * depth);
    // A glitter of light near the horizon on the left.
    if (y < Horizon + 14)
        light += 0.25 * Smooth(0.62, 0.8, Fbm(x / 6, y / 1.2, 21, 3)) * (1 - Smooth(60, 220, x));
    return light;
}

// Foam: bright, lumpy, with shadowed hollows.
double Foam(double x, double y, int seed, double scale) {
    const double n = Fbm(x / scale, y / scale, seed);
    return 0.72 + 0.32 * Smooth(0.35, 0.75, n);
}

double Scene(const Wave& wave, double x, double y) {
    double light = y < Horizon ? Sky(x, y) : OpenSea(x, y);

    double along = 0;
    const double toCrest = DistanceTo(wave.crest, x, y, &along);
    const bool inBody = InsidePolygon(wave.body, x, y);
    const bool inTube = InsidePolygon(wave.tube, x, y);

    if (inBody) {
        // Water thin and lit from behind near the top, deep and dark low on
        // the face; streaks run along the flow.
        double underAlong = 0;
        const double toUnder = DistanceTo(wave.under, x, y, &underAlong);
        const double height = Smooth(180, 40, y);
        light = 0.20 + 0.40 * height;
        // Thin water under the crest lets light through.
        light += 0.22 * Smooth(26, 4, toCrest) * Smooth(0.2, 0.5, along);
        // Streaks along the flow, following the crest's curve.
        const double wobble = Fbm(along * 18, toCrest / 25, 33, 3);
        const double bands = std::sin(toCrest / 2.6 + wobble * 9);
        light += (0.07 * bands + (Fbm(along * 60, toCrest / 4, 31, 3) - 0.5) * 0.22) *
                 (0.4 + 0.6 * Smooth(70, 20, toCrest));
        // The lip's shadow on the face below it.
        light -= 0.14 * Smooth(16, 0, toUnder) * Smooth(0.0, 0.3, underAlong);
    }
    if (inTube) {
        // The hollow: dark water curving away, a little light through the lip.
        double underAlong = 0;
        const double toUnder = DistanceTo(wave.under, x, y, &underAlong);
        light = 0.08 + 0.22 * Smooth(26, 0, toUnder) * (0.4 + 0.6 * underAlong) +
                0.10 * Fbm(x / 8, y / 16, 41, 3);
    }
    // Foam along the crest, thickest on the lip, ragged at its edge.
    if (along > 0.35 && (inBody || toCrest < 10)) {
        const double thickness = 4 + 9 * Smooth(0.4, 0.85, along);
        const double edge = thickness * (0.6 + 0.8 * Fbm(along * 30, 0.5, 51, 3));
        if (toCrest < edge) light = std::max(light, Foam(x, y, 61, 6));
    }
    // Spray thrown off the lip, and a mist blown back off the ridge.
    if (!inBody && !inTube && along > 0.12 && along < 0.95) {
        const double reach = 8 + 18 * Smooth(0.2, 0.5, along);
        const double fade = Smooth(reach, 0, toCrest) * (0.5 + 0.5 * Smooth(0.2, 0.45, along));
        if (Hash(static_cast<int>(x * 1.3), static_cast<int>(y * 1.3), 71) < 0.25 * fade)
            light = std::max(light, 0.9);
        light += 0.15 * fade * Fbm(x / 5, y / 5, 73, 3);
    }
    // The lip lands: a turmoil of white water around its tip and along the
    // foot of the wave.
    {
        const double dx = (x - 196) / 50, dy = (y - 146) / (y < 146 ? 26 : 18);
        const double blob = 1 - (dx * dx + dy * dy) + 1.3 * (Fbm(x / 11, y / 9, 81) - 0.5);
        if (blob > 0) light = std::max(light, Foam(x, y, 83, 7) - 0.25 * Smooth(0.3, 0, blob));
        // Along the foot the foam breaks up into a net.
        const double foot = (y - 172 + 6 * std::sin(x / 23)) / 10;
        if (x > 150 && std::fabs(foot) < 1) {
            const double net = std::fabs(Fbm(x / 9, y / 4, 87, 4) - 0.5);
            if (net < 0.05 * (1 - std::fabs(foot))) light = std::max(light, 0.8);
        }
    }
    // Lacework of old foam on the water in front.
    if (y > 168 && !inBody) {
        const double lace = Fbm(x / 16, y / 5, 91, 4);
        if (std::fabs(lace - 0.5) < 0.02 + 0.015 * (y - 168) / 33) light = std::max(light, 0.72);
    }
    return light;
}

// 8x8 ordered dither.
const int Bayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};
constexpr int Levels = 9;

std::uint8_t Dither(double light, int x, int y) {
    const double v = std::clamp(light, 0.0, 1.0) * (Levels - 1);
    const double threshold = (Bayer8[y % 8][x % 8] + 0.5) / 64;
    const int level =
        std::min(Levels - 1, static_cast<int>(v) + (v - std::floor(v) > threshold ? 1 : 0));
    return static_cast<std::uint8_t>(level * 255 / (Levels - 1));
}

void DrawCaptionBand(IndexedImage* image, const std::string& caption) {
    // A flat grey band with a light upper and a dark lower edge, the text in
    // dark grey with a light shadow, as if pressed into it.
    const std::uint8_t band = 192, light = 240, dark = 120, ink = 40;
    for (int y = BandTop; y < Height; ++y)
        for (int x = 0; x < Width; ++x) image->at(x, y) = band;
    for (int x = 0; x < Width; ++x) {
        image->at(x, BandTop) = dark;
        image->at(x, BandTop + 1) = light;
        image->at(x, Height - 1) = dark;
    }
    int scale = 2;
    TextBitmap text = RenderPixelText(caption, scale);
    if (text.width > Width - 16) text = RenderPixelText(caption, scale = 1);
    const int left = (Width - text.width) / 2;
    const int top = BandTop + 2 + (Height - BandTop - 3 - 7 * scale) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass == 0 ? 1 : 0;
        for (int y = 0; y < text.height; ++y)
            for (int x = 0; x < text.width; ++x) {
                const int px = left + x + shift, py = top + y + shift;
                if (text.coverage[static_cast<std::size_t>(y) * text.width + x] > 0.5f && py < Height - 1)
                    image->at(px, py) = pass == 0 ? light : ink;
            }
    }
}

}  // namespace

IndexedImage DrawWavePicture(const std::string& caption) {
    IndexedImage image;
    image.width = Width;
    image.height = Height;
    for (int i = 0; i < 256; ++i) image.palette.push_back(static_cast<std::uint32_t>(i * 0x010101));
    image.pixels.assign(static_cast<std::size_t>(Width) * Height, 0);

    const Wave wave = MakeWave();
    for (int y = 0; y < BandTop; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Four samples a pixel smooth the outlines before the dither.
            double light = 0;
            for (int s = 0; s < 4; ++s) light += Scene(wave, x + 0.25 + 0.5 * (s % 2), y + 0.25 + 0.5 * (s / 2));
            image.at(x, y) = Dither(light / 4, x, y);
        }
    }
    DrawCaptionBand(&image, caption);
    return image;
}
