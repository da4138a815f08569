// The window's picture, drawn in code so that the window, the packaged icons and the tests share
// one source.
#include <algorithm>
#include <cmath>

#include "config/app_context.hpp"

namespace vantorel::config {
namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kBackground{0x0a, 0x0e, 0x17};  // the page's primary background
constexpr Rgb kGlow{0x3b, 0x82, 0xf6};
constexpr Rgb kDisc{0x22, 0xc5, 0x5e};
constexpr double kDiscRadius = 0.22;  // of the side
constexpr double kGlowRadius = 0.47;

Rgb mix(Rgb under, Rgb over, double a) {
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a,
            under.b + (over.b - under.b) * a};
}

std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Icon default_window_icon() {
    constexpr std::uint32_t side = 256;
    Icon icon{side, side, std::vector<std::uint8_t>(side * side * 4)};
    const double c = side / 2.0;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / side;
            Rgb px = kBackground;
            if (d < kGlowRadius) {
                // Soft falloff from the disc's edge outwards.
                const double t = std::max(0.0, (d - kDiscRadius) / (kGlowRadius - kDiscRadius));
                const double glow = 0.55 * (1.0 - t) * (1.0 - t);
                px = mix(px, kGlow, d < kDiscRadius ? 0.55 : glow);
            }
            // One pixel of anti-aliasing on the disc's rim.
            const double cover = std::clamp((kDiscRadius - d) * side + 0.5, 0.0, 1.0);
            px = mix(px, kDisc, cover);
            std::uint8_t* out = &icon.rgba[(y * side + x) * 4];
            out[0] = channel(px.r);
            out[1] = channel(px.g);
            out[2] = channel(px.b);
            out[3] = 255;
        }
    }
    return icon;
}

}  // namespace vantorel::config
