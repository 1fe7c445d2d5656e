/*
 * Finds the resource folder from an environment override or else from the executable's location.
 */
#include "platform/resourcefolder.h"

#include <QCoreApplication>
#include <QDir>

namespace Platform {

QString resourceFolder()
{
    const QString overridden = qEnvironmentVariable("GLYVORA_RESOURCES");
    if (!overridden.isEmpty())
        return overridden;
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.filePath(QStringLiteral("Resources"));
}

} // namespace Platform
