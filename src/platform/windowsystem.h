#pragma once

class QByteArray;

namespace Platform {

// Whether a native event, as a window's nativeEvent receives it, reports a
// new geometry of the window (an X11 ConfigureNotify). Qt takes the geometry
// in right after, but may send no resize event for it: it drops a report that
// a newer one follows in its queue, and one whose size equals the last sent.
bool isGeometryReport(const QByteArray& eventType, const void* message);

} // namespace Platform
