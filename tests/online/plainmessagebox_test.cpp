/*
 * Checks that PlainMessageBox shows its message and explanation as literal text, fits the
 * available screen area and reports which button closed it. Each test builds a real box, waits
 * until it is exposed, then inspects children found by object name: the "message" QTextEdit and
 * the "explanation" QLabel. A UrlCatcher takes any http or https address the desktop is asked to
 * open, so an empty list after the clicks shows that no link was followed.
 */
#include "online/plainmessagebox.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "urlcatcher.h"

namespace {

// Returns null when no QTextEdit child is named "message", so callers assert non-null before using
// it.
QTextEdit* messageOf(PlainMessageBox& box) { return box.findChild<QTextEdit*>(QStringLiteral("message")); }

// Walks every fragment of every block and returns true at the first one with anchor formatting,
// which would mean markup had become a live link.
bool holdsAnchor(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return true;
        }
    }
    return false;
}

TEST(PlainMessageBox, MarkupShowsAsWrittenAndOpensNothing)
{
    UrlCatcher catcher;
    // The control: a link of the same text is taken by the catcher.
    ASSERT_TRUE(QDesktopServices::openUrl(QUrl(QStringLiteral("http://ev.il/control"))));
    ASSERT_EQ(catcher.opened.size(), 1);
    // Cleared so that the final emptiness check counts only addresses opened by clicks on the box.
    catcher.opened.clear();

    // A rich-text view would turn "2.6" into a link because of the unquoted href, so this input
    // tells literal display apart from parsed markup.
    const QString message = QStringLiteral("Glyvora <a href=http://ev.il/x>2.6</a> is now available.");
    const QString explanation = QStringLiteral("<a href=http://ev.il/y>More</a>");
    PlainMessageBox box(QMessageBox::Warning, message, explanation);
    box.addButton(QDialogButtonBox::Cancel);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    QTextEdit* shown = messageOf(box);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(box.message(), message);
    // Equal plain text with no anchors means the tags stayed as characters instead of being
    // parsed.
    EXPECT_EQ(shown->document()->toPlainText(), message);
    EXPECT_FALSE(holdsAnchor(*shown->document()));
    // Even without anchors in the document, the edit must not accept link clicks.
    EXPECT_FALSE(shown->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_EQ(box.explanation(), explanation);
    // Labels with a pixmap are skipped because they hold the icon. The object name is streamed so
    // that a failure names the label.
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->pixmap().isNull()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }

    // Clicks all over the texts follow nothing.
    QWidget* explained = box.findChild<QLabel*>(QStringLiteral("explanation"));
    // Clicks a grid every 6 pixels from (1,1); for example, a 100x40 widget gets 17 columns by 7
    // rows of clicks.
    for (QWidget* target : {shown->viewport(), explained}) {
        for (int x = 1; x < target->width(); x += 6) {
            for (int y = 1; y < target->height(); y += 6)
                QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(x, y));
        }
    }
    EXPECT_TRUE(catcher.opened.isEmpty());
    // Still visible: none of the clicks closed the box.
    EXPECT_TRUE(box.isVisible());
}

TEST(PlainMessageBox, LongTextWrapsAndTheBoxFitsTheScreen)
{
    struct Case {
        const char* name;
        QString text;
        // Whether the message view is expected to show a vertical scroll bar.
        bool scrolls;
    };
    // 40 copies of an 18-character phrase make 720 characters of breakable prose that must wrap
    // without scrolling.
    QString prose;
    for (int i = 0; i < 40; ++i)
        prose += QStringLiteral("lorem ipsum dolor ");
    // Cases range from a single sentence, through unbreakable runs of 500 and 5000 characters, to
    // 300 lines of literal tags and 40000 lines of 25 characters each (one million characters).
    const Case cases[] = {
        {"short", QStringLiteral("Glyvora 2.6 is now available."), false},
        {"prose", prose, false},
        {"one long word", QString(500, u'W'), false},
        {"a long word that scrolls", QString(5000, u'W'), true},
        {"many lines", QStringLiteral("<p>x</p>\n").repeated(300), true},
        {"a megabyte", QStringLiteral("<p>lorem ipsum dolor</p>\n").repeated(40000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainMessageBox box(QMessageBox::NoIcon, c.text, QString());
        box.setDefaultButton(box.addButton(QDialogButtonBox::Ok));
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // The screen area left over after the platform's reserved regions; both the frame and the
        // button must lie inside it.
        const QRect room = box.screen()->availableGeometry();

        EXPECT_TRUE(room.contains(box.frameGeometry())) << box.frameGeometry().width() << "x"
                                                       << box.frameGeometry().height();
        QTextEdit* shown = messageOf(box);
        ASSERT_NE(shown, nullptr);
        EXPECT_LE(shown->lineWrapColumnOrWidth(), PlainMessageBox::MaxTextWidth);
        // Wrapped, not cut: no line is wider than the wrap width.
        EXPECT_LE(shown->document()->idealWidth(), shown->lineWrapColumnOrWidth() + 1);
        EXPECT_LE(shown->document()->idealWidth(), shown->viewport()->width() + 1);
        EXPECT_FALSE(shown->horizontalScrollBar()->isVisible());
        EXPECT_EQ(shown->verticalScrollBar()->isVisible(), c.scrolls);
        if (!c.scrolls) {
            // Boxes that do not scroll must show the full document height in the viewport.
            EXPECT_GE(shown->viewport()->height() + 1, int(shown->document()->size().height()));
        }
        EXPECT_TRUE(box.findChild<QPushButton*>()->isVisible());
        // The button geometry is relative to the box, so it is moved by the box's top-left corner
        // to get screen coordinates.
        EXPECT_TRUE(room.contains(box.findChild<QPushButton*>()->geometry().translated(box.geometry().topLeft())));
    }
}

TEST(PlainMessageBox, ReportsTheButtonThatClosedIt)
{
    PlainMessageBox box(QMessageBox::Warning, QStringLiteral("m"), QStringLiteral("e"));
    QPushButton* download = box.addButton(QStringLiteral("Download"), QDialogButtonBox::AcceptRole);
    QPushButton* more = box.addButton(QStringLiteral("More Info..."), QDialogButtonBox::ActionRole);
    box.setDefaultButton(download);
    EXPECT_TRUE(download->isDefault());
    box.show();
    // Clicking the action-role button closes the box even though another button is the default,
    // and clickedButton reports the button that was clicked.
    more->click();
    EXPECT_EQ(box.clickedButton(), more);
    EXPECT_FALSE(box.isVisible());

    PlainMessageBox escaped(QMessageBox::NoIcon, QStringLiteral("m"), QString());
    escaped.addButton(QDialogButtonBox::Ok);
    escaped.show();
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    // Escape closes the box without any button being clicked, so clickedButton stays null.
    EXPECT_EQ(escaped.clickedButton(), nullptr);
}

} // namespace
