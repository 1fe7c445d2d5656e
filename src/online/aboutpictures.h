#pragma once

#include <QImage>

// The About window's pictures, each read from the resource folder at the first
// call that finds its file and then held for the rest of the run. A missing or
// unreadable file gives a null image and is tried again at the next call.
QImage hero_Glyvora();   // "hero_Glyvora.bmp", 384 by 175 at most
QImage appTitle();       // "title_Glyvora.bmp"
QImage logo_vk();        // "logo_vk.png", 110 by 84
QImage closeGraphic();   // "closeGraphic.bmp": 12x12 image, then its 12x12 mask

namespace AboutPictures {
// Tests: drop the held pictures so the next call reads the folder again.
void forgetAll();
} // namespace AboutPictures
