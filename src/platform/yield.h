#pragma once

namespace Platform {

// A yield point of the cooperative threads. Inside a thread's body whose time
// slice is spent it gives way to the event loop; on the event-loop side it
// resumes each running cooperative thread for one slice (cheap when none
// runs). Inside a body that is being stopped it throws an exception that only
// the thread's entry catches, so code between yield points must be exception
// safe. See CooperativeThread.
void yieldPoint();

} // namespace Platform
