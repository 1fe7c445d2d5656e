/*
 * Forwards each program-wide yield point to CooperativeThread::yield.
 */
#include "platform/yield.h"

#include "platform/cooperativethread.h"

namespace Platform {

void yieldPoint()
{
    CooperativeThread::yield();
}

} // namespace Platform
