/*
 * Computes the raw MD5 digest of a byte view with Qt's hash.
 */
#include "platform/md5.h"

#include <QCryptographicHash>

namespace Platform {

QByteArray md5(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

} // namespace Platform
