#include "platform/currency.h"

#include <cmath>
#include <limits>

namespace Platform {

Currency Currency::fromDouble(double amount)
{
    const double scaled = std::round(amount * 10000.0);
    // Saturate rather than overflow: the conversion of an out-of-range double is undefined.
    if (!(scaled > double(std::numeric_limits<std::int64_t>::min())))
        return Currency{std::numeric_limits<std::int64_t>::min()};
    if (!(scaled < double(std::numeric_limits<std::int64_t>::max())))
        return Currency{std::numeric_limits<std::int64_t>::max()};
    return Currency{std::int64_t(scaled)};
}

} // namespace Platform
