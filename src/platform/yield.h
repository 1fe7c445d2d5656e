#pragma once

namespace Platform {

// A yield point of the cooperative threads: on a cooperative thread whose
// time slice is spent it gives way to the event loop; elsewhere it is cheap.
void yieldPoint();

} // namespace Platform
