#pragma once

#include <cstdint>

namespace Platform {

// An RGB colour without alpha: red in bits 16-23, green 8-15, blue 0-7.
struct Color {
    std::uint32_t rgb = 0;

    static constexpr Color fromRgb(int red, int green, int blue)
    {
        return Color{(std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8) | std::uint32_t(blue & 0xFF)};
    }
    constexpr int red() const { return int((rgb >> 16) & 0xFF); }
    constexpr int green() const { return int((rgb >> 8) & 0xFF); }
    constexpr int blue() const { return int(rgb & 0xFF); }

    friend bool operator==(Color, Color) = default;
};

} // namespace Platform
