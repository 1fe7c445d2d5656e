/*
 * Drives the feedback window end to end against a local TestHttpServer. Each test fills the form
 * through its named child widgets, calls slot methods such as SubmitPB_Action, Timer1_Action and
 * CancelPB_Action directly, then checks labels, stored preferences and the captured HTTP request.
 * The fixture points the preferences file and XDG_CONFIG_HOME at a temporary directory, installs a
 * clock the test moves by hand, resets the shared dot count and aims the app web site at the
 * server, and TearDown undoes all of it. The window is one shared instance, so TearDown closes it
 * and flushes deferred deletes, and each test begins with a new window.
 */
#include "online/feedback.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "online/apv.h"
#include "online/feedbackrequest.h"
#include "online/httplib.h"
#include "platform/dictionary.h"
#include "platform/memoryblock.h"
#include "prefs/bdictionary.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"
#include "testhttpserver.h"

namespace {

// Label colours the validation checks compare: Black for a field that passed or was never reached,
// DarkRed for the first one that failed.
const QColor Black(0, 0, 0);
const QColor DarkRed(0xAA, 0, 0);

// The form fields of a captured request, unescaped.
QMap<QByteArray, QByteArray> formFields(const QByteArray& request)
{
    QMap<QByteArray, QByteArray> fields;
    // The body starts after the first blank line; adding four skips the CR LF CR LF itself.
    const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray value = pair.mid(eq + 1);
        // Plus signs become spaces before percent-decoding, so an escaped %2B still decodes to a
        // literal plus and not a space.
        value.replace('+', ' ');
        // A repeated key replaces the earlier value, because QMap::insert overwrites.
        fields.insert(pair.left(eq), QByteArray::fromPercentEncoding(value));
    }
    return fields;
}

class FeedbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // NeverAnswer leaves each submission waiting, so a test decides when, and whether, the
        // server replies through m_server.answer.
        m_server.mode = TestHttpServer::Mode::NeverAnswer;
        ASSERT_TRUE(m_server.listen());
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        // The configuration home and prefs file both point into the temporary directory, so stored
        // addresses stay out of the user's real settings and do not leak between tests.
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        BPrefs::SetPrefsFileForTesting(m_dir.filePath(QStringLiteral("prefs")));
        BPrefs::ResetForTesting();
        // With this clock the form's time is m_now, which tests move forward by hand; the deadline
        // test treats 1,000,000 of these units as one second.
        Feedback::SetClockForTesting([this] { return m_now; });
        // The dot count outlives any single window, so it is reset here and every test starts from
        // the same count.
        Feedback::ResetDotsForTesting();
        Apv::SetAppWebSite(m_server.address());
    }

    void TearDown() override
    {
        // Closing the shared window and then delivering DeferredDelete events destroys it, so the
        // next test's form() builds a fresh one.
        if (Feedback* f = Feedback::existing())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Feedback::SetClockForTesting({});
        Apv::SetAppWebSite(QString());
        Apv::SetOSVersionQuery(nullptr);
        BPrefs::SetPrefsFileForTesting(QString());
        BPrefs::ResetForTesting();
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // The form, with its timer slowed so that only the test ticks it.
    Feedback* form()
    {
        // instance() returns the open window or builds a new one, which is why form() after a
        // close yields an empty form.
        Feedback* f = Feedback::instance();
        // An interval of one hour keeps the real timer from firing during a test, so ticks happen
        // only when a test calls Timer1_Action. The interval is set on every call, including for a
        // window instance() has just built.
        f->findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(3'600'000);
        return f;
    }

    template <typename T>
    T* child(const char* name)
    {
        // Every lookup goes through form(), so the first child() call in a test is what creates
        // the window. The failure message names the missing widget.
        T* w = form()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Sets every field in turn, and additional defaults to empty, so each call also wipes text
    // left behind by an earlier case.
    void fill(const QString& email, const QString& summary, int report, int freq, const QString& descr,
              const QString& steps, const QString& additional = QString())
    {
        child<QLineEdit>("EmailEF")->setText(email);
        child<QLineEdit>("SummaryEF")->setText(summary);
        child<QComboBox>("ReportPM")->setCurrentIndex(report);
        child<QComboBox>("FreqPM")->setCurrentIndex(freq);
        child<QPlainTextEdit>("DescriptEF")->setPlainText(descr);
        child<QPlainTextEdit>("StepsEF")->setPlainText(steps);
        child<QPlainTextEdit>("AdditionalEF")->setPlainText(additional);
    }

    // Input that passes validation, so Submit goes straight into connecting.
    void fillValid() { fill("me@example.com", "Summary", 4, 2, "Description", "Steps"); }

    QString warning() { return child<QLabel>("WarningST")->text(); }
    bool formEnabled()
    {
        // SubmitPB hangs directly off the form rather than Canvas1, so the canvas state alone
        // would not cover it. All three must be enabled for this to be true.
        return child<QWidget>("Canvas1")->isEnabled() && child<QPushButton>("SubmitPB")->isEnabled()
            && child<QPushButton>("ClearPB")->isEnabled();
    }
    // The timer runs while a submission is in progress and stops when the run ends.
    bool ticking() { return child<QTimer>("Timer1")->isActive(); }

    QTemporaryDir m_dir;
    QByteArray m_savedConfig;
    TestHttpServer m_server;
    std::int64_t m_now = 1'000'000;
};

TEST_F(FeedbackTest, NewFormStartsEmptyWithItsFixedControls)
{
    Feedback* f = form();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->size(), QSize(512, 512));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Feedback"));
    // The form's own controls are the children named in capitals.
    const QStringList controls = {
        "Canvas1", "EmailST", "EmailEF", "EmailCB", "Separator1", "SummaryST", "SummaryEF", "ReportST",
        "ReportPM", "FreqST", "FreqPM", "Separator2", "DescriptST", "DescriptEF", "StepsEF", "StepsST",
        "AdditionST", "AdditionalEF", "ClearPB", "WarningST", "CancelPB", "SubmitPB", "FeedbackSK", "Timer1"};
    // The pattern keeps only names that begin with a capital letter, which leaves out children
    // with empty or lower-case names.
    QStringList found;
    for (const QObject* o : f->findChildren<QObject*>(QRegularExpression(QStringLiteral("^[A-Z]"))))
        found << o->objectName();
    found.sort();
    QStringList expected = controls;
    expected.sort();
    EXPECT_EQ(found, expected);
    // Canvas1 covers the top 466 of the 512 rows. SubmitPB sits outside it, directly on the form,
    // while StepsEF sits inside it.
    EXPECT_EQ(child<QWidget>("Canvas1")->geometry(), QRect(0, 0, 512, 466));
    EXPECT_EQ(child<QWidget>("SubmitPB")->parentWidget(), f);
    EXPECT_EQ(child<QWidget>("StepsEF")->parentWidget(), child<QWidget>("Canvas1"));
    EXPECT_TRUE(child<QPushButton>("SubmitPB")->isDefault());
    EXPECT_EQ(child<QLabel>("StepsST")->text(),
              QStringLiteral("S&teps to Reproduce:    (Please be as detailed as possible)"));
    EXPECT_TRUE(child<QCheckBox>("EmailCB")->isChecked());
    EXPECT_EQ(child<QComboBox>("ReportPM")->itemText(5), QStringLiteral("Crash - Data Loss"));
    EXPECT_EQ(child<QComboBox>("ReportPM")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("FreqPM")->currentIndex(), 0);
    EXPECT_FALSE(child<QComboBox>("FreqPM")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("EmailEF")->text(), QString());
    EXPECT_EQ(child<QLineEdit>("EmailEF")->maxLength(), 96);
    EXPECT_EQ(child<QLineEdit>("SummaryEF")->maxLength(), 160);
    EXPECT_EQ(warning(), QString());
    // A second call to instance() returns the same window instead of building another.
    EXPECT_EQ(Feedback::instance(), f);
}

TEST_F(FeedbackTest, ReportTypeEnablesFrequencyFromDocumentationOn)
{
    auto* report = child<QComboBox>("ReportPM");
    auto* freq = child<QComboBox>("FreqPM");
    const struct {
        int row;
        bool enabled;
    } cases[] = {{2, true}, {1, false}, {6, true}, {0, false}, {3, true}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        report->setCurrentIndex(c.row);
        EXPECT_EQ(freq->isEnabled(), c.enabled);
    }
}

TEST_F(FeedbackTest, ValidationMarksOnlyTheFirstFailingField)
{
    struct Case {
        const char* what;
        QString email, summary;
        int report, freq;
        QString descr, steps;
        const char* failing;  // nullptr: the form passes
    };
    const QString ok = QStringLiteral("good text");
    // The checks run in label order, so "empty address" marks only EmailST even though every field
    // is empty. The two summary cases show that at least four characters are needed after
    // trimming, and that they are counted per character: three emoji are six UTF-16 units and
    // still fail. Report 1 needs neither a frequency nor steps.
    const Case cases[] = {
        {"bad address", "me@x", ok, 4, 1, ok, ok, "EmailST"},
        {"empty address", "", "", 0, 0, "", "", "EmailST"},
        {"summary of 3 after trimming", "  me@example.com ", "  abc  ", 4, 1, ok, ok, "SummaryST"},
        {"3 characters in 6 UTF-16 units", "me@example.com", QString::fromUtf8("😀😀😀"), 4, 1, ok, ok,
         "SummaryST"},
        {"no report type", "me@example.com", " abcd ", 0, 1, ok, ok, "ReportST"},
        {"documentation needs a frequency", "me@example.com", ok, 2, 0, ok, ok, "FreqST"},
        {"short description", "me@example.com", ok, 1, 0, " ab ", ok, "DescriptST"},
        {"feature request needs no steps", "me@example.com", ok, 1, 0, ok, "", nullptr},
        {"defect needs steps", "me@example.com", ok, 5, 3, ok, "abc ", "StepsST"},
        {"everything filled", "me@example.com", ok, 6, 4, ok, ok, nullptr},
    };
    // Listed in the order the form checks them.
    const char* labels[] = {"EmailST", "SummaryST", "ReportST", "FreqST", "DescriptST", "StepsST"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.email, c.summary, c.report, c.freq, c.descr, c.steps);
        form()->SubmitPB_Action();
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            // Every label other than the failing one must be Black. This also proves that a later
            // case clears the red left by an earlier one.
            const bool marked = c.failing && qstrcmp(label, c.failing) == 0;
            EXPECT_EQ(child<QLabel>(label)->palette().color(QPalette::WindowText), marked ? DarkRed : Black);
        }
        EXPECT_EQ(warning(), c.failing ? QStringLiteral("Please complete required fields.") : QString());
        // A form that passes goes straight into connecting, and the silent server keeps it there.
        // CancelPB_Action ends the run so the next case starts idle.
        EXPECT_EQ(form()->isConnecting(), c.failing == nullptr);
        if (form()->isConnecting())
            form()->CancelPB_Action();
    }
}

TEST_F(FeedbackTest, RememberedAddressFollowsTheCheckBox)
{
    // Stored before the first child() call, so the new window reads it when it is built.
    BPrefs::SetValue(PrefFeedbackEmail, "old@example.com");
    auto* email = child<QLineEdit>("EmailEF");
    auto* remember = child<QCheckBox>("EmailCB");
    EXPECT_EQ(email->text(), QStringLiteral("old@example.com"));

    email->setText(QStringLiteral("new@example.com "));
    // While the box is checked, each edit is stored exactly as typed, trailing space included.
    EXPECT_EQ(BPrefs::Value(PrefFeedbackEmail).toQString(), QStringLiteral("new@example.com "));

    remember->click();  // unchecked: the stored address goes at once
    EXPECT_FALSE(BPrefs::HasKey(PrefFeedbackEmail));
    email->setText(QStringLiteral("typed@example.com"));
    EXPECT_FALSE(BPrefs::HasKey(PrefFeedbackEmail));

    remember->click();  // checked again: the current text is stored
    EXPECT_EQ(BPrefs::Value(PrefFeedbackEmail).toQString(), QStringLiteral("typed@example.com"));

    // An empty address is stored too, and a new window starts empty from it.
    email->clear();
    EXPECT_TRUE(BPrefs::HasKey(PrefFeedbackEmail));
    form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window built after the close reads the stored empty string instead of the earlier
    // address.
    EXPECT_EQ(child<QLineEdit>("EmailEF")->text(), QString());
}

TEST_F(FeedbackTest, ClearEmptiesTheFormAndForgetsTheAddressOnlyWhenNotRemembered)
{
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        fill("me@example.com", "Summary", 4, 2, "Description", "Steps", "More");
        child<QCheckBox>("EmailCB")->setChecked(remember);
        child<QLineEdit>("EmailEF")->setText(QStringLiteral("me@example.com"));
        // Unchecking the box above already dropped the key, so it is stored again here; the
        // assertion below then measures what Clear itself does.
        BPrefs::SetValue(PrefFeedbackEmail, "me@example.com");
        child<QPushButton>("ClearPB")->click();

        // When the address is remembered, Clear keeps both the text and its stored copy; otherwise
        // both go.
        EXPECT_EQ(child<QLineEdit>("EmailEF")->text(), remember ? QStringLiteral("me@example.com") : QString());
        EXPECT_EQ(BPrefs::HasKey(PrefFeedbackEmail), remember);
        for (const char* area : {"DescriptEF", "StepsEF", "AdditionalEF"})
            EXPECT_EQ(child<QPlainTextEdit>(area)->toPlainText(), QString()) << area;
        EXPECT_EQ(child<QLineEdit>("SummaryEF")->text(), QString());
        // Clear leaves both lists with no selection (-1), not on their first entry (0).
        EXPECT_EQ(child<QComboBox>("ReportPM")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>("FreqPM")->currentIndex(), -1);
    }
    // After Clear the report type must be chosen again.
    child<QLineEdit>("EmailEF")->setText(QStringLiteral("me@example.com"));
    child<QLineEdit>("SummaryEF")->setText(QStringLiteral("Summary"));
    // Email and summary are valid, so the first field to fail is the report type that Clear left
    // at -1.
    form()->SubmitPB_Action();
    EXPECT_EQ(child<QLabel>("ReportST")->palette().color(QPalette::WindowText), DarkRed);
}

TEST_F(FeedbackTest, CancelHidesAnIdleFormAndKeepsWhatWasTyped)
{
    fill("me@example.com", "Summary", 1, 0, "Description", "");
    // Escape on an idle window acts like Cancel: the window is hidden but not destroyed, so the
    // typed text survives.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(form(), &escape);
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(child<QLineEdit>("SummaryEF")->text(), QStringLiteral("Summary"));

    // The close box discards it: the next form is a new, empty one.
    form()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Feedback::existing(), nullptr);
    EXPECT_EQ(child<QLineEdit>("SummaryEF")->text(), QString());
}

TEST_F(FeedbackTest, RequestCarriesTheEncipheredReport)
{
    // Fixes the reported system version, so the osver entry has a known value.
    struct FixedVersion final : Apv::OSVersionQuery {
        std::optional<QString> systemVersion() override { return QStringLiteral("13.4.1"); }
    };
    Apv::SetOSVersionQuery(std::make_unique<FixedVersion>());
    struct Case {
        int report, freq;
        bool sendsFrequency;
    };
    // Report 2 enables the frequency list in the form, yet only reports 3 and 6 put bfreq in the
    // payload.
    const Case cases[] = {{1, 0, false}, {2, 3, false}, {3, 1, true}, {6, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // The request count carries across cases, so each case waits for exactly one more request.
        const int before = m_server.requests;
        // Spaces, tabs and newlines around the inputs show that the sent values are trimmed.
        fill(" me@example.com ", "  A summary ", c.report, c.freq, "\tWhat happened \n", " Steps ");
        form()->SubmitPB_Action();
        ASSERT_TRUE(waitFor([&] { return m_server.requests == before + 1; }));
        // Cancel keeps the same window open for the next case.
        form()->CancelPB_Action();

        const QByteArray& raw = m_server.request;
        // The form posts to feedback.php as HTTP/1.0, and its Referer and User-Agent are built
        // from the app name and version, with Macintosh as the platform.
        EXPECT_TRUE(raw.startsWith("POST /feedback.php HTTP/1.0\r\n"));
        EXPECT_TRUE(raw.contains(("\r\nReferer: " + Apv::AppName() + " Feedback Form\r\n").toUtf8()));
        EXPECT_TRUE(raw.contains(
            ("\r\nUser-Agent: " + Apv::AppName() + ' ' + Apv::VersionString() + " Macintosh\r\n").toUtf8()));

        const auto fields = formFields(raw);
        // Only deva, cmd and data are sent.
        ASSERT_EQ(fields.size(), 3);
        bool ok = false;
        // deva is the request number, and it also keys the cipher below.
        const int request = fields.value("deva").toInt(&ok);
        EXPECT_TRUE(ok);
        EXPECT_GE(request, 1048576);
        EXPECT_LE(request, 16777215);
        EXPECT_FALSE(fields.value("cmd").isEmpty());
        // cmd is only checked for being non-empty and entirely upper case.
        EXPECT_EQ(fields.value("cmd"), fields.value("cmd").toUpper());

        const QByteArray data = fields.value("data");
        const QList<QByteArray> lines = data.split('\n');
        // data is base64 broken into lines of exactly 76 characters once the CR is removed; the
        // last line may be shorter.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = QByteArray(lines[i]).replace('\r', "");
            if (i + 1 < lines.size()) {
                EXPECT_EQ(line.size(), 76);
            } else {
                EXPECT_LE(line.size(), 76);
            }
        }
        QByteArray flat = data;
        flat.replace("\r", "").replace("\n", "");
        // eCrypt is its own inverse, so applying it to the decoded bytes with the key derived from
        // the script name and request number gives back the plain record.
        const QByteArray record = HttpLib::eCrypt(QByteArray::fromBase64(flat),
                                                  Apv::GenerateEncryptionKey("feedback.php", request));
        // A null result means the record did not parse as a dictionary.
        const auto payload = BDictionary::Convert(Platform::MemoryBlock(record));
        ASSERT_NE(payload, nullptr);

        const struct {
            const char* key;
            QString text;
        } texts[] = {
            {"email", "me@example.com"},
            {"title", "A summary"},
            {"descr", "What happened"},
            {"steps", "Steps"},
            {"ainfo", ""},
            {"aname", Apv::AppName()},
            {"aplat", "Macintosh"},
            {"osver", "13.4.1"},
            {"vrsrc", Apv::VersionString()},
        };
        for (const auto& t : texts) {
            SCOPED_TRACE(t.key);
            ASSERT_TRUE(payload->HasKey(t.key));
            EXPECT_TRUE(payload->Value(t.key).IsString());
            EXPECT_EQ(payload->Value(t.key).toQString(), t.text);
        }
        EXPECT_EQ(payload->Value("rtype").Type(), Platform::Variant(1).Type());
        EXPECT_EQ(payload->Value("rtype").toInt32(), c.report);
        EXPECT_EQ(payload->Value("rleas").Type(), Platform::Variant(1).Type());  // an integer, not a Boolean
        EXPECT_EQ(payload->Value("rleas").toInt32(), Apv::AppReleaseBuild() ? 1 : 0);
        EXPECT_EQ(payload->HasKey("bfreq"), c.sendsFrequency);
        // Lookup falls back to 0 when bfreq is absent, so this also holds for the reports that
        // leave it out.
        EXPECT_EQ(payload->Lookup("bfreq", 0).toInt32(), c.sendsFrequency ? c.freq : 0);
        // Nine strings plus rtype and rleas make 11; bfreq makes 12.
        EXPECT_EQ(payload->Count(), c.sendsFrequency ? 12 : 11);
    }
}

TEST_F(FeedbackTest, TicksCountDotsUntilTheDeadline)
{
    fillValid();
    form()->SubmitPB_Action();
    // While the server stays silent the form is disabled and ticking, and only Cancel remains
    // usable.
    EXPECT_TRUE(ticking());
    EXPECT_FALSE(formEnabled());
    EXPECT_TRUE(child<QPushButton>("CancelPB")->isEnabled());
    EXPECT_EQ(warning(), QString());

    // The shared count starts at 3, and each tick shows the current count and then adds one. Tick
    // 1 therefore shows 3 dots and tick 14 shows 16.
    for (int tick = 1; tick <= 14; ++tick) {
        m_now += 1'000'000;
        form()->Timer1_Action();
    }
    EXPECT_EQ(warning(), QStringLiteral("Connecting") + QString(16, u'.'));

    m_now += 1'000'000;  // 15 s after Submit: the deadline
    form()->Timer1_Action();
    EXPECT_EQ(warning(), QStringLiteral("Timeout Error"));
    EXPECT_FALSE(ticking());
    EXPECT_TRUE(formEnabled());
    // The time-out stops the ticks and enables the form but leaves isConnecting true, which is why
    // the first Cancel below only reports Canceled. The dot count goes back to 3.
    EXPECT_TRUE(form()->isConnecting());
    EXPECT_EQ(Feedback::Dots(), 3);

    // A reply nobody waits for any more changes nothing.
    m_server.answer("HTTP/1.0 200 OK\r\n\r\n");
    settle();
    ASSERT_NE(Feedback::existing(), nullptr);
    EXPECT_EQ(warning(), QStringLiteral("Timeout Error"));

    // Cancel after a time-out keeps the window; a second Cancel hides it.
    form()->CancelPB_Action();
    EXPECT_EQ(warning(), QStringLiteral("Canceled"));
    EXPECT_TRUE(form()->isVisible());
    form()->CancelPB_Action();
    EXPECT_FALSE(form()->isVisible());
}

TEST_F(FeedbackTest, CancelWithdrawsTheRequest)
{
    fillValid();
    form()->SubmitPB_Action();
    ASSERT_TRUE(waitFor([this] { return m_server.requests == 1; }));
    // One tick after the reset shows the starting three dots.
    form()->Timer1_Action();
    EXPECT_EQ(warning(), QStringLiteral("Connecting..."));

    form()->CancelPB_Action();
    EXPECT_EQ(warning(), QStringLiteral("Canceled"));
    EXPECT_TRUE(formEnabled());
    EXPECT_TRUE(form()->isVisible());
    // The server still answers, but the withdrawn request changes nothing.
    m_server.answer("HTTP/1.0 200 OK\r\n\r\n");
    settle();
    ASSERT_NE(Feedback::existing(), nullptr);
    EXPECT_EQ(warning(), QStringLiteral("Canceled"));

    // The next tick ends the run and starts the dots afresh.
    form()->Timer1_Action();
    EXPECT_FALSE(ticking());
    EXPECT_EQ(Feedback::Dots(), 3);
}

TEST_F(FeedbackTest, ConnectionErrorIsShownAndTheNextTickEnablesTheForm)
{
    // Pointing the site at the port from closedPort() makes the connection attempt fail.
    Apv::SetAppWebSite(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));

    fillValid();
    form()->SubmitPB_Action();
    ASSERT_TRUE(waitFor([this] { return warning().startsWith(QStringLiteral("Connection Error [#")); }));
    EXPECT_TRUE(warning().endsWith(u']'));
    // A connection error ends connecting at once but leaves the form disabled until the next tick.
    // That tick enables the form, stops the timer and keeps the message.
    EXPECT_FALSE(form()->isConnecting());
    EXPECT_FALSE(formEnabled());
    form()->Timer1_Action();
    EXPECT_TRUE(formEnabled());
    EXPECT_FALSE(ticking());
    EXPECT_TRUE(warning().startsWith(QStringLiteral("Connection Error [#")));
}

TEST_F(FeedbackTest, OnlyASuccessfulReplyClosesTheForm)
{
    fillValid();
    form()->SubmitPB_Action();
    ASSERT_TRUE(waitFor([this] { return m_server.requests == 1; }));
    m_server.answer("HTTP/1.1 503 Service Unavailable\r\nContent-length: 0\r\n\r\n");
    // A non-2xx status shows its code in the warning and keeps what was typed.
    ASSERT_TRUE(waitFor([this] { return warning() == QStringLiteral("Server Error [#503]"); }));
    EXPECT_FALSE(form()->isConnecting());
    EXPECT_EQ(child<QLineEdit>("SummaryEF")->text(), QStringLiteral("Summary"));
    // As after a connection error, the tick after a server error enables the form again.
    form()->Timer1_Action();
    EXPECT_TRUE(formEnabled());

    // A second try that the server takes closes the window; the dots go on
    // counting in the next window.
    form()->SubmitPB_Action();
    ASSERT_TRUE(waitFor([this] { return m_server.requests == 2; }));
    form()->Timer1_Action();
    // A guarded pointer to this window shows below that it is really deleted, not just hidden.
    QPointer<Feedback> first = form();
    m_server.answer("HTTP/1.0 200 OK\r\n\r\n");
    // existing() turns null before the deletion runs; delivering DeferredDelete completes it.
    ASSERT_TRUE(waitFor([] { return Feedback::existing() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    fillValid();
    form()->SubmitPB_Action();
    form()->Timer1_Action();
    EXPECT_EQ(warning(), QStringLiteral("Connecting") + QString(Feedback::Dots() - 1, u'.'));
    // The second run's tick showed 3 dots and raised the count to 4. The new window's tick shows 4
    // and raises it to 5, so the count survives the window.
    EXPECT_EQ(Feedback::Dots(), 5);
}

TEST_F(FeedbackTest, OnlyA2xxReplyClosesTheFormAndAnyOtherKeepsWhatWasTyped)
{
    struct Case {
        const char* name;
        QByteArray reply;
        const char* warning;  // nullptr: the form closes
    };
    // Statuses 200 and 299 close the window. 199, 302, 404 and 503 keep it open and show the
    // status number. Both replies without an HTTP status line show Connection Error with code 9.
    const Case cases[] = {
        {"199", "HTTP/1.0 199 Early\r\n\r\n", "Server Error [#199]"},
        {"200", "HTTP/1.0 200 OK\r\n\r\n", nullptr},
        {"299", "HTTP/1.1 299 Fine\r\n\r\n", nullptr},
        {"302", "HTTP/1.0 302 Found\r\nLocation: http://ev.il/\r\n\r\n", "Server Error [#302]"},
        {"404", "HTTP/1.0 404 Not Found\r\n\r\n<h1>Not Found</h1>", "Server Error [#404]"},
        {"503", "HTTP/1.1 503 Service Unavailable\r\n\r\n", "Server Error [#503]"},
        {"no status line", "SSH-2.0-OpenSSH_9.2p1\r\n",
         "Connection Error [#9]"},
        {"garbage bytes", QByteArray("\x00\xff<b>2.1</b>", 12), "Connection Error [#9]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = m_server.requests;
        fill("me@example.com", "A summary", 4, 2, "What happened", "Steps", "More");
        form()->SubmitPB_Action();
        ASSERT_TRUE(waitFor([&] { return m_server.requests == before + 1; }));
        QPointer<Feedback> sent = form();
        m_server.answer(c.reply);
        // Either outcome ends the wait: the window is gone, or it is still there but no longer
        // connecting.
        ASSERT_TRUE(waitFor([&] { return !sent || !sent->isConnecting(); }));
        if (!c.warning) {
            ASSERT_TRUE(waitFor([] { return Feedback::existing() == nullptr; }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(sent.isNull());
            continue;
        }
        // A short pause lets any late event arrive before the window's state is read.
        settle(50);
        ASSERT_EQ(Feedback::existing(), sent.data());
        EXPECT_EQ(warning(), QString::fromLatin1(c.warning));
        // With PlainText format, any markup placed in the warning shows as literal text.
        EXPECT_EQ(child<QLabel>("WarningST")->textFormat(), Qt::PlainText);
        EXPECT_TRUE(form()->isVisible());
        EXPECT_EQ(child<QLineEdit>("SummaryEF")->text(), QStringLiteral("A summary"));
        EXPECT_EQ(child<QPlainTextEdit>("DescriptEF")->toPlainText(), QStringLiteral("What happened"));
        EXPECT_EQ(child<QPlainTextEdit>("AdditionalEF")->toPlainText(), QStringLiteral("More"));
        // The next tick enables the form so the following case can submit.
        form()->Timer1_Action();
        EXPECT_TRUE(formEnabled());
    }
}

} // namespace
