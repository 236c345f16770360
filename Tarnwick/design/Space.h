#pragma once

// Spacing lengths in points on a 4-point grid, named after their multiple of 4 ("_" for the decimal point).
namespace tarnwick::design {

struct Space
{
    Space() = delete;

    static constexpr double px = 1;
    static constexpr double x0_5 = 2;
    static constexpr double x1 = 4;
    static constexpr double x1_5 = 6;
    static constexpr double x2 = 8;
    static constexpr double x2_5 = 10;
    static constexpr double x3 = 12;
    static constexpr double x3_5 = 14;
    static constexpr double x4 = 16;
    static constexpr double x5 = 20;
    static constexpr double x6 = 24;
    static constexpr double x8 = 32;
    static constexpr double x10 = 40;
    static constexpr double x12 = 48;
    static constexpr double x16 = 64;
    static constexpr double x24 = 96;

    // Any multiple: 4 × n points.
    static constexpr double step(double n) { return 4 * n; }
};

} // namespace tarnwick::design
