#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Platform {

// The raw 16-byte MD5 digest of bytes.
QByteArray md5(QByteArrayView bytes);

} // namespace Platform
