/*
 * Tests the custom phrase dialog against a fake target that supplies the stored phrase and records
 * every text accepted. runDialog queues the test's actions on a zero-delay timer, so they run on
 * the dialog that CustomPhrase::instance returns while ShowModalWithin's modal loop is processing
 * events. Once that call returns, it flushes deferred deletions so a guarded pointer shows whether
 * the dialog was destroyed. The tests check the dialog's frames, that OK passes the text through
 * unchanged, that cancelling accepts nothing and the next opening shows the stored phrase again,
 * and that a null window and target work.
 */
#include "browser/customphrase.h"

#include <functional>

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Keeps every text handed to SetCurrentPhrase in order, so a test can tell no call apart from a
// call with an empty string.
struct FakeWindow : PhraseTarget
{
    QString user;
    QStringList accepted;
    QString UserPhrase() const override { return user; }
    void SetCurrentPhrase(const QString& text) override { accepted << text; }
};

// Shows the dialog modally and runs act on it while it is open; returns
// whether the dialog is gone once the modal call has returned.
bool runDialog(QWidget* window, PhraseTarget* target,
               const std::function<void(CustomPhrase*)>& act)
{
    QPointer<CustomPhrase> seen;
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop inside
    // ShowModalWithin, so act always meets the dialog already open.
    QTimer::singleShot(0, [&] {
        seen = CustomPhrase::instance(window, target);
        act(seen);
    });
    CustomPhrase::ShowModalWithin(window, target);
    // Deferred deletions posted when the dialog closes run only here; without this the pointer
    // would still be set and the result would read as not gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen.isNull();
}

} // namespace

TEST(CustomPhrase, OpensWithTheUserPhraseSelectedAtItsDesignedFrames)
{
    QWidget window;
    FakeWindow target;
    target.user = QStringLiteral("Hamburgefonstiv");
    const bool gone = runDialog(&window, &target, [&](CustomPhrase* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Custom Phrase"));
        EXPECT_EQ(d->windowModality(), Qt::WindowModal);
        EXPECT_EQ(d->parentWidget(), &window);
        EXPECT_EQ(d->minimumSize(), QSize(300, 132));
        EXPECT_EQ(d->maximumSize(), QSize(300, 132));
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(d->EditField1->geometry(), QRect(20, 14, 260, 72));
        EXPECT_EQ(d->OKPB->geometry(), QRect(200, 96, 80, 20));
        EXPECT_EQ(d->CancelPB->geometry(), QRect(110, 96, 80, 20));
        EXPECT_TRUE(d->OKPB->isDefault());
        EXPECT_EQ(d->EditField1->toPlainText(), target.user);
        EXPECT_EQ(d->EditField1->textCursor().selectedText(), target.user);
        // Typing replaces the selected phrase.
        QTest::keyClicks(d->EditField1, QStringLiteral("xy"));
        EXPECT_EQ(d->EditField1->toPlainText(), QStringLiteral("xy"));
        d->OKPB->click();
    });
    EXPECT_TRUE(gone);
    EXPECT_EQ(target.accepted, QStringList{QStringLiteral("xy")});
}

TEST(CustomPhrase, OkHandsTheTextOnUnchanged)
{
    QWidget window;
    // An empty text and one with surrounding spaces and a newline show that OK neither trims nor
    // skips its text.
    const QString texts[] = {QString(), QStringLiteral("  two\nlines  ")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        FakeWindow target;
        target.user = QStringLiteral("old");
        runDialog(&window, &target, [&](CustomPhrase* d) {
            d->EditField1->setPlainText(text);
            d->OKPB->click();
        });
        EXPECT_EQ(target.accepted, QStringList{text});
    }
}

TEST(CustomPhrase, CancelChangesNothingAndEachOpeningStartsAfresh)
{
    QWidget window;
    FakeWindow target;
    target.user = QStringLiteral("stored");
    const bool gone = runDialog(&window, &target, [](CustomPhrase* d) {
        d->EditField1->setPlainText(QStringLiteral("typed, then cancelled"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(gone);
    EXPECT_TRUE(target.accepted.isEmpty());

    // The second opening shows the stored phrase again rather than the text typed before Escape.
    runDialog(&window, &target, [](CustomPhrase* d) {
        EXPECT_EQ(d->EditField1->toPlainText(), QStringLiteral("stored"));
        d->CancelPB->click();
    });
    EXPECT_TRUE(target.accepted.isEmpty());
}

TEST(CustomPhrase, WithoutATargetOpensEmptyAndOkOnlyCloses)
{
    const bool gone = runDialog(nullptr, nullptr, [](CustomPhrase* d) {
        EXPECT_TRUE(d->EditField1->toPlainText().isEmpty());
        d->EditField1->setPlainText(QStringLiteral("nowhere"));
        d->OKPB->click();
    });
    EXPECT_TRUE(gone);
}
