#include "arrow_shape.h"

#include <cmath>

namespace arrows {

ArrowColour ColourAt(int frame, int place) {
    const ArrowColour order[3] = {{Blue, DarkBlue, Blue}, {Red, DarkRed, Red}, {Yellow, DarkYellow, White}};
    return order[((place - frame) % 3 + 3) % 3];
}

bool InArrow(double x, double y) {
    const double radius = std::sqrt(x * x + y * y);
    const double angle = std::atan2(x, -y) * 180 / Pi;  // clockwise from the top
    const double offset = std::fabs(radius - MidRadius);
    if (angle >= HeadBase && angle <= TipAngle)
        return offset <= HeadHalfWidth * (TipAngle - angle) / (TipAngle - HeadBase);
    // A swallow tail: the tail's end is notched towards the head.
    const double tail = TailAngle + NotchDepth * (1 - offset / HalfBody);
    return offset <= HalfBody && angle >= tail && angle <= HeadBase;
}

int PlaceAt(double x, double y) {
    const double dx = x - Centre, dy = y - Centre;
    for (int place = 0; place < 3; ++place) {
        const double turn = -Places[place] * Pi / 180;  // turn the place to the top
        if (InArrow(dx * std::cos(turn) - dy * std::sin(turn), dx * std::sin(turn) + dy * std::cos(turn)))
            return place;
    }
    return -1;
}

std::vector<std::pair<double, double>> ArrowOutline() {
    std::vector<std::pair<double, double>> points;
    auto at = [&points](double radius, double degrees) {
        const double angle = degrees * Pi / 180;
        points.emplace_back(radius * std::sin(angle), -radius * std::cos(angle));
    };
    const int steps = 70;  // per edge: a point every degree or so
    auto head = [](double degrees) { return HeadHalfWidth * (TipAngle - degrees) / (TipAngle - HeadBase); };
    for (int i = 0; i <= steps; ++i) at(OuterRadius, TailAngle + (HeadBase - TailAngle) * i / steps);
    for (int i = 0; i <= steps; ++i) {
        const double degrees = HeadBase + (TipAngle - HeadBase) * i / steps;
        at(MidRadius + head(degrees), degrees);
    }
    for (int i = steps; i >= 0; --i) {
        const double degrees = HeadBase + (TipAngle - HeadBase) * i / steps;
        at(MidRadius - head(degrees), degrees);
    }
    for (int i = steps; i >= 0; --i) at(InnerRadius, TailAngle + (HeadBase - TailAngle) * i / steps);
    // The notch, from the inner edge to its deepest point at the middle and
    // out to the outer edge.
    for (int i = 1; i < 2 * steps; ++i) {
        const double across = -1 + 1.0 * i / steps;  // -1 inner edge .. 1 outer edge
        at(MidRadius + across * HalfBody, TailAngle + NotchDepth * (1 - std::fabs(across)));
    }
    return points;
}

}  // namespace arrows
