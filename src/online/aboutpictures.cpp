/*
 * Loads the About window's four pictures from the resource folder on demand and keeps them in one
 * static holder shared by the accessors. Each accessor passes its slot in that holder and its file
 * name to fetch, which reads only while the slot is null. forgetAll empties every slot at once.
 */
#include "online/aboutpictures.h"

#include <QDir>
#include <QString>

#include "platform/resourcefolder.h"

namespace {

// The pictures held once read; null until a call finds the file.
struct HeldPictures {
    QImage hero;
    QImage title;
    QImage logo;
    QImage close;
};

HeldPictures& held()
{
    static HeldPictures pictures;
    return pictures;
}

// An empty folder path skips the read, and a failed load leaves pic null, so the next call tries
// the file again; a found picture is never read twice.
QImage& fetch(QImage& pic, const char* fileName)
{
    if (pic.isNull()) {
        const QString folder = Platform::resourceFolder();
        if (!folder.isEmpty())
            pic = QImage(QDir(folder).filePath(QString::fromLatin1(fileName)));
    }
    return pic;
}

} // namespace

QImage hero_Glyvora() { return fetch(held().hero, "hero_Glyvora.bmp"); }
QImage appTitle() { return fetch(held().title, "title_Glyvora.bmp"); }
QImage logo_vk() { return fetch(held().logo, "logo_vk.png"); }
QImage closeGraphic() { return fetch(held().close, "closeGraphic.bmp"); }

namespace AboutPictures {
void forgetAll() { held() = HeldPictures{}; }
} // namespace AboutPictures
