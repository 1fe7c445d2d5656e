#include "platform/yield.h"

namespace Platform {

void yieldPoint()
{
}

} // namespace Platform
