#pragma once

// Shared fixtures of the view tests: a host that records what a run does to
// the window, small character tables, and a settings store and text tables
// kept away from the user's files.

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "browser/views.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "fontdata/texttables.h"
#include "platform/installedfonts.h"
#include "platform/textencoding.h"
#include "prefs/bprefs.h"

namespace ViewTest {

class RecordingHost final : public Views::ViewHost
{
public:
    explicit RecordingHost(QSize size = {320, 320}) : size(size) {}

    QSize canvasSize() const override { return size; }
    qreal pictureScale() const override { return scale; }
    void showPicture(const QImage& picture, int y) override
    {
        shown = picture;
        shownY = y;
        ++shows;
    }
    void setTitle(const QString& text) override { title = text; }
    void setNameText(const QString& text) override { name = text; }
    void setInfoText(const QString& text) override { info = text; }
    void setScrollBar(int value, int maximum) override
    {
        barValue = value;
        barMaximum = maximum;
        ++barLoads;
    }

    QSize size;
    qreal scale = 1.0;
    QImage shown;
    int shownY = 0;
    int shows = 0;
    QString title = QStringLiteral("old title");
    QString name = QStringLiteral("old name");
    QString info = QStringLiteral("old info");
    int barValue = -1;
    int barMaximum = -1;
    int barLoads = 0;
};

// A character table with given entries, built on the real class.
class TestTable final : public EncodingWrapper
{
public:
    TestTable(std::uint32_t encoding, int byteSize, const QStringList& entries, const QString& name = QStringLiteral("Test"))
        : EncodingWrapper(encoding)
    {
        mValue.clear();
        mOffsets = {0};
        for (const QString& e : entries)
            append(e);
        chrSize = byteSize;
        mName = name;
    }

    // 256 one-byte entries: code i is the character i, except the given holes.
    static std::unique_ptr<TestTable> latin1(const QString& name = QStringLiteral("Test"))
    {
        QStringList entries;
        for (int i = 0; i < 256; ++i)
            entries << QString(QChar(i));
        return std::make_unique<TestTable>(Platform::EncodingCode::ISOLatin1, 1, entries, name);
    }
};

// Points the settings store at a temporary file and the text tables at the
// fixtures in tests/data/browser/views; undone at the end of the test.
class ViewEnvironment
{
public:
    ViewEnvironment()
    {
        BPrefs::SetPrefsFileForTesting(m_dir.filePath(QStringLiteral("prefs")));
        BPrefs::ResetForTesting();
        m_oldResources = qgetenv("GLYVORA_RESOURCES");
        qputenv("GLYVORA_RESOURCES", QByteArray(GLYVORA_SOURCE_DIR "/tests/data/browser/views"));
        TextTables::resetForTesting();
    }
    ~ViewEnvironment()
    {
        qputenv("GLYVORA_RESOURCES", m_oldResources);
        TextTables::resetForTesting();
        BPrefs::SetPrefsFileForTesting(QString());
        BPrefs::ResetForTesting();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldResources;
};

// A catalogue of the given installed faces.
inline std::unique_ptr<FontData> catalogue(const QStringList& names)
{
    auto fonts = std::make_unique<FontData>(std::make_shared<Platform::FontNameList>(names), [] { return 0.0; });
    fonts->BuildFontFamilies();
    if (!names.isEmpty())
        fonts->ActiveFont(names.first());
    return fonts;
}

// Steps a view's rebuild: while it lives, each yield of the rendering runs
// `atYield` with the count of yields so far.
struct YieldScript
{
    explicit YieldScript(std::function<void(int)> atYield)
    {
        Views::setYieldHookForTest([this, atYield] { atYield(++count); });
    }
    ~YieldScript() { Views::setYieldHookForTest({}); }
    int count = 0;
};

// Counts dark pixels (glyph ink) inside a rectangle of a picture.
inline int inkIn(const QImage& image, const QRect& r, int threshold = 128)
{
    int n = 0;
    const QRect box = r.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) < threshold)
                ++n;
    return n;
}

// Glyph coverage inside a rectangle of ChrMap (its alpha).
inline int alphaIn(const QImage& image, const QRect& r)
{
    int n = 0;
    const QRect box = r.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ++n;
    return n;
}

} // namespace ViewTest
