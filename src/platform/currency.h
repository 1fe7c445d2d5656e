#pragma once

#include <cstdint>

namespace Platform {

// Fixed-point money value: a signed 64-bit count of ten-thousandths.
struct Currency {
    std::int64_t tenThousandths = 0;

    static Currency fromDouble(double amount);
    double toDouble() const { return static_cast<double>(tenThousandths) / 10000.0; }

    friend bool operator==(Currency, Currency) = default;
};

} // namespace Platform
