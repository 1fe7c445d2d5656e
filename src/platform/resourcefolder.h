#pragma once

#include <QString>

namespace Platform {

// The application's resource folder: the executable's parent folder's parent,
// child "Resources". GLYVORA_RESOURCES overrides it (tests point it at the
// source tree). Call after the QCoreApplication exists.
QString resourceFolder();

} // namespace Platform
