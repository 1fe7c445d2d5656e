#include "platform/windowsystem.h"

#include <QByteArray>

namespace Platform {

namespace {

// The X11 protocol's code of ConfigureNotify, in the low seven bits of an
// event's first byte (the top bit marks an event sent by another client).
constexpr unsigned char ConfigureNotify = 22;
constexpr unsigned char EventCodeMask = 0x7f;

} // namespace

bool isGeometryReport(const QByteArray& eventType, const void* message)
{
    if (!message || eventType != "xcb_generic_event_t")
        return false;
    return (*static_cast<const unsigned char*>(message) & EventCodeMask) == ConfigureNotify;
}

} // namespace Platform
