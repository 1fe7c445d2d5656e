/*
 * Runs the single feedback form. It validates the fields, builds an enciphered report through
 * FeedbackRequest, posts it on an HTTPSocket and waits up to fifteen seconds. SubmitPB_Action
 * disables the form and starts a one-second timer; the socket's reply or error clears
 * m_awaitingReply and IsConnecting, and the next tick re-enables the form. Cancel, the timeout,
 * closing and destruction all go through withdrawRequest, so a reply or error arriving for a
 * withdrawn request finds nobody waiting and is dropped. The email is mirrored into the
 * preferences while "Remember Email" is checked.
 */
#include "online/feedback.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "online/apv.h"
#include "online/feedbackrequest.h"
#include "online/httplib.h"
#include "platform/exceptions.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"

namespace {

constexpr int FormSide = 512;
constexpr int SmallSystemPixels = 11;
constexpr int TickMs = 1000;
constexpr double DeadlineMicroseconds = 15'000'000.0;
constexpr int FirstDots = 3;
constexpr int MinimumTextLength = 4;
const QColor LabelBlack(0x00, 0x00, 0x00);
const QColor LabelFailed(0xAA, 0x00, 0x00);

// The one window, cleared as soon as it closes.
QPointer<Feedback> s_instance;
// Full stops of the next "Connecting"; one count for the whole run.
int s_dots = FirstDots;
// Test clock in microseconds; while it is empty, microseconds() reads an elapsed timer started at
// its own first call.
std::function<std::int64_t()> s_clock;

std::int64_t microseconds()
{
    if (s_clock)
        return s_clock();
    static QElapsedTimer started;
    if (!started.isValid())
        started.start();
    return started.nsecsElapsed() / 1000;
}

QFont smallSystemFont()
{
    QFont f;
    f.setPixelSize(SmallSystemPixels);
    return f;
}

void setLabelColour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  Qt::Alignment align)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Never read as markup: the status label shows what an exchange with the
    // server came to.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(geometry);
    // Vertical centring is always added to the given horizontal alignment.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFont(smallSystemFont());
    setLabelColour(label, LabelBlack);
    return label;
}

QPlainTextEdit* makeTextArea(QWidget* parent, const char* name, QRect geometry)
{
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(QLatin1String(name));
    area->setGeometry(geometry);
    area->setFont(smallSystemFont());
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus instead of typing a tab, so the tab order set below runs through the text
    // areas.
    area->setTabChangesFocus(true);
    return area;
}

QFrame* makeSeparator(QWidget* parent, const char* name, int top)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(0, top, FormSide, 4);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 476, 80, 20);
    // Focus does not make a button the default, so Submit, made default below, stays the one that
    // Return presses.
    button->setAutoDefault(false);
    return button;
}

// Characters, not UTF-16 units, after trimming.
int trimmedLength(const QString& text)
{
    // For example, " ab😀 " trims to 3 characters, though it is 4 UTF-16 units, so it fails the
    // minimum of 4.
    return int(text.trimmed().toUcs4().size());
}

} // namespace

Feedback* Feedback::instance()
{
    if (!s_instance) {
        s_instance = new Feedback;
        // Only a new window is shown here; an existing one, even one hidden by Cancel, is returned
        // as it stands.
        s_instance->show();
    }
    return s_instance;
}

Feedback* Feedback::existing()
{
    return s_instance;
}

void Feedback::SetClockForTesting(std::function<std::int64_t()> clock)
{
    s_clock = std::move(clock);
}

int Feedback::Dots()
{
    return s_dots;
}

void Feedback::ResetDotsForTesting()
{
    s_dots = FirstDots;
}

Feedback::Feedback()
{
    Layout();
    _CreateControls0();
    // Runs after the signals are connected, so filling in the stored address fires
    // EmailEF_TextChange, which stores the same text again while the box is checked.
    EmailEF_Open();
}

Feedback::~Feedback()
{
    // After closeEvent there is nothing left to withdraw, and this call returns at once.
    withdrawRequest();
}

void Feedback::Layout()
{
    setObjectName(QStringLiteral("Feedback"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Feedback"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    // While the form is open, other windows of the application get no input.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(FormSide, FormSide);
}

void Feedback::_CreateControls0()
{
    Canvas1 = new QWidget(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(0, 0, FormSide, 466);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    const auto right = Qt::AlignRight;
    const auto left = Qt::AlignLeft;

    EmailST = makeLabel(Canvas1, "EmailST", QStringLiteral("&Email:"), {20, 10, 96, 22}, right);
    EmailEF = new QLineEdit(Canvas1);
    EmailEF->setObjectName(QStringLiteral("EmailEF"));
    EmailEF->setGeometry(122, 10, 246, 22);
    EmailEF->setMaxLength(96);
    EmailEF->setFont(smallSystemFont());
    EmailST->setBuddy(EmailEF);
    EmailCB = new QCheckBox(QStringLiteral("Remember Email"), Canvas1);
    EmailCB->setObjectName(QStringLiteral("EmailCB"));
    EmailCB->setGeometry(380, 10, 112, 22);
    EmailCB->setFont(smallSystemFont());
    // Checked from the start, so the address is stored from its first typed character.
    EmailCB->setChecked(true);
    EmailCB->setToolTip(QStringLiteral(
        "If this Checkbox is clicked, your email address will be stored in the preferences.  "
        "If not checked, you will need to enter your email address for every report."));
    makeSeparator(Canvas1, "Separator1", 40);

    SummaryST = makeLabel(Canvas1, "SummaryST", QStringLiteral("&Summary:"), {20, 56, 96, 22}, right);
    SummaryEF = new QLineEdit(Canvas1);
    SummaryEF->setObjectName(QStringLiteral("SummaryEF"));
    SummaryEF->setGeometry(122, 56, 370, 22);
    SummaryEF->setMaxLength(160);
    SummaryEF->setFont(smallSystemFont());
    SummaryST->setBuddy(SummaryEF);

    ReportST = makeLabel(Canvas1, "ReportST", QStringLiteral("&Report Type:"), {20, 84, 96, 22}, right);
    ReportPM = new QComboBox(Canvas1);
    ReportPM->setObjectName(QStringLiteral("ReportPM"));
    ReportPM->setGeometry(122, 84, 150, 20);
    ReportPM->setFont(smallSystemFont());
    ReportPM->addItems({QStringLiteral("Select..."), QStringLiteral("Feature Request"),
                        QStringLiteral("Documentation"), QStringLiteral("Cosmetic"),
                        QStringLiteral("Incorrect Functionality"), QStringLiteral("Crash - Data Loss"),
                        QStringLiteral("Crash - No Data Loss")});
    ReportPM->setCurrentIndex(0);
    ReportPM->setToolTip(QStringLiteral("Select the catagory that best describes this issue."));
    ReportST->setBuddy(ReportPM);

    FreqST = makeLabel(Canvas1, "FreqST", QStringLiteral("&Frequency:"), {284, 83, 84, 22}, right);
    FreqPM = new QComboBox(Canvas1);
    FreqPM->setObjectName(QStringLiteral("FreqPM"));
    FreqPM->setGeometry(374, 84, 118, 20);
    FreqPM->setFont(smallSystemFont());
    FreqPM->addItems({QStringLiteral("Select..."), QStringLiteral("Always"), QStringLiteral("Sometimes"),
                      QStringLiteral("Rarely"), QStringLiteral("Never")});
    FreqPM->setCurrentIndex(0);
    // Frequency stays off until ReportPM_Change sees a report type past "Feature Request".
    FreqPM->setEnabled(false);
    FreqPM->setToolTip(QStringLiteral("Select how often this issue occurs."));
    FreqST->setBuddy(FreqPM);
    makeSeparator(Canvas1, "Separator2", 116);

    DescriptST = makeLabel(Canvas1, "DescriptST", QStringLiteral("&Description:"), {20, 130, 472, 16}, left);
    DescriptEF = makeTextArea(Canvas1, "DescriptEF", {20, 146, 472, 122});
    DescriptST->setBuddy(DescriptEF);
    StepsEF = makeTextArea(Canvas1, "StepsEF", {20, 290, 472, 84});
    StepsST = makeLabel(Canvas1, "StepsST",
                        QStringLiteral("S&teps to Reproduce:    (Please be as detailed as possible)"),
                        {20, 274, 472, 16}, left);
    StepsST->setBuddy(StepsEF);
    AdditionST = makeLabel(Canvas1, "AdditionST", QStringLiteral("&Additional Information:"),
                           {20, 380, 472, 16}, left);
    AdditionalEF = makeTextArea(Canvas1, "AdditionalEF", {20, 396, 472, 64});
    AdditionST->setBuddy(AdditionalEF);

    ClearPB = makeButton(this, "ClearPB", QStringLiteral("&Clear"), 20);
    // Starts empty and later shows the validation warning, the "Connecting" progress and each
    // outcome.
    WarningST = makeLabel(this, "WarningST", QString(), {112, 476, 196, 20}, left);
    QFont bold = WarningST->font();
    bold.setBold(true);
    WarningST->setFont(bold);
    CancelPB = makeButton(this, "CancelPB", QStringLiteral("Cancel"), 320);
    SubmitPB = makeButton(this, "SubmitPB", QStringLiteral("Submit"), 412);
    SubmitPB->setDefault(true);

    FeedbackSK = new HTTPSocket(this);
    FeedbackSK->setObjectName(QStringLiteral("FeedbackSK"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each one-second tick advances the "Connecting" text and checks the deadline.
    Timer1->setInterval(TickMs);

    setTabOrder(EmailEF, EmailCB);
    setTabOrder(EmailCB, SummaryEF);
    setTabOrder(SummaryEF, ReportPM);
    setTabOrder(ReportPM, FreqPM);
    setTabOrder(FreqPM, DescriptEF);
    setTabOrder(DescriptEF, StepsEF);
    setTabOrder(StepsEF, AdditionalEF);
    setTabOrder(AdditionalEF, ClearPB);
    setTabOrder(ClearPB, CancelPB);
    setTabOrder(CancelPB, SubmitPB);

    connect(EmailEF, &QLineEdit::textChanged, this, &Feedback::EmailEF_TextChange);
    connect(EmailCB, &QCheckBox::clicked, this, &Feedback::EmailCB_Action);
    connect(ReportPM, &QComboBox::currentIndexChanged, this, &Feedback::ReportPM_Change);
    connect(ClearPB, &QPushButton::clicked, this, &Feedback::ClearPB_Action);
    connect(CancelPB, &QPushButton::clicked, this, &Feedback::CancelPB_Action);
    connect(SubmitPB, &QPushButton::clicked, this, &Feedback::SubmitPB_Action);
    connect(FeedbackSK, &HTTPSocket::PageReceived, this,
            [this](const QString& url, int status, const HTTPSocket::Headers&, const QByteArray& content) {
                FeedbackSK_PageReceived(url, status, content);
            });
    connect(FeedbackSK, &HTTPSocket::Error, this, &Feedback::FeedbackSK_Error);
    connect(Timer1, &QTimer::timeout, this, &Feedback::Timer1_Action);
}

void Feedback::EmailEF_Open()
{
    // With no stored key the field stays empty.
    if (!BPrefs::HasKey(PrefFeedbackEmail))
        return;
    try {
        EmailEF->setText(BPrefs::Value(PrefFeedbackEmail).toQString());
    } catch (const Platform::RuntimeException&) {
        // A stored value that is no text leaves the field empty.
    }
}

void Feedback::EmailEF_TextChange()
{
    // Each change of text rewrites the stored address while remembering is on.
    if (EmailCB->isChecked())
        BPrefs::SetValue(PrefFeedbackEmail, EmailEF->text());
}

void Feedback::EmailCB_Action()
{
    // clicked fires after the state changes, so this reads the new state: unchecking removes the
    // stored address at once.
    if (EmailCB->isChecked())
        BPrefs::SetValue(PrefFeedbackEmail, EmailEF->text());
    else
        BPrefs::Remove(PrefFeedbackEmail);
}

void Feedback::ReportPM_Change()
{
    // Index 2 ("Documentation") or later enables frequency. At 0 or 1 it is off, which also waives
    // the frequency and steps checks in ValidateFields, though its earlier choice is kept.
    FreqPM->setEnabled(ReportPM->currentIndex() > 1);
}

void Feedback::ClearPB_Action()
{
    // A remembered address survives Clear; one not remembered is erased, along with any stored
    // copy.
    if (!EmailCB->isChecked()) {
        EmailEF->clear();
        BPrefs::Remove(PrefFeedbackEmail);
    }
    AdditionalEF->clear();
    DescriptEF->clear();
    StepsEF->clear();
    SummaryEF->clear();
    // Index -1 leaves both menus with no selection; ReportPM's change then disables FreqPM, and
    // ValidateFields fails ReportST until a type is chosen.
    FreqPM->setCurrentIndex(-1);
    ReportPM->setCurrentIndex(-1);
}

void Feedback::CancelPB_Action()
{
    // While waiting, Cancel drops the request but keeps the window; the running timer sees
    // IsConnecting false on its next tick and stops.
    if (IsConnecting) {
        IsConnecting = false;
        withdrawRequest();
        WarningST->setText(QStringLiteral("Canceled"));
        setFormEnabled(true);
        return;
    }
    // Not waiting: the window is hidden, not closed, so its contents and s_instance remain.
    hide();
}

bool Feedback::ValidateFields()
{
    // Every label returns to black first, so only the current failure shows red.
    for (QLabel* label : {EmailST, DescriptST, FreqST, ReportST, StepsST, SummaryST})
        setLabelColour(label, LabelBlack);

    // With frequency off, for report types 0 and 1, both the frequency test and the steps test
    // pass.
    const bool freqOff = !FreqPM->isEnabled();
    const struct {
        bool passes;
        QLabel* label;
    } tests[] = {
        {HttpLib::IsValidEmail(EmailEF->text().trimmed()), EmailST},
        {trimmedLength(SummaryEF->text()) >= MinimumTextLength, SummaryST},
        {ReportPM->currentIndex() > 0, ReportST},
        {freqOff || FreqPM->currentIndex() > 0, FreqST},
        {trimmedLength(DescriptEF->toPlainText()) >= MinimumTextLength, DescriptST},
        {freqOff || trimmedLength(StepsEF->toPlainText()) >= MinimumTextLength, StepsST},
    };
    // Tests run in the listed order and stop at the first failure: with a bad email and a short
    // summary, only Email turns red.
    for (const auto& test : tests) {
        if (!test.passes) {
            setLabelColour(test.label, LabelFailed);
            WarningST->setText(QStringLiteral("Please complete required fields."));
            return false;
        }
    }
    WarningST->clear();
    return true;
}

void Feedback::SubmitPB_Action()
{
    if (!ValidateFields())
        return;
    postRequest();
    IsConnecting = true;
    // The deadline is fifteen seconds on from the post: posted at 2,000,000 µs it falls at
    // 17,000,000 µs, about fifteen ticks of "Connecting".
    SocketTimeout = double(microseconds()) + DeadlineMicroseconds;
    Timer1->start();
    setFormEnabled(false);
}

void Feedback::postRequest()
{
    FeedbackRequest::Report report;
    report.email = EmailEF->text();
    report.summary = SummaryEF->text();
    report.description = DescriptEF->toPlainText();
    report.steps = StepsEF->toPlainText();
    report.additional = AdditionalEF->toPlainText();
    report.reportType = ReportPM->currentIndex();
    report.frequency = FreqPM->currentIndex();

    // Two separate draws from the shared generator: the request number, which also keys the
    // payload, and the draw that CheckValue turns into the check.
    const std::int32_t request = Apv::RandInRange(FeedbackRequest::RequestLow, FeedbackRequest::RequestHigh);
    const QByteArray payload = FeedbackRequest::EncipheredPayload(report, request);
    const QByteArray check = FeedbackRequest::CheckValue(
        Apv::RandInRange(FeedbackRequest::CheckDrawLow(), FeedbackRequest::CheckDrawHigh()));

    FeedbackSK->SetFormData(FeedbackRequest::Form(check, request, payload));
    FeedbackRequest::SetHeaders(*FeedbackSK);
    // Posting closes any earlier connection, whose outcome is then never raised.
    FeedbackSK->Post(FeedbackRequest::Address());
    // Set only after Post, which closes any earlier connection, so that connection's late outcome
    // cannot be taken for this request's.
    m_awaitingReply = true;
}

void Feedback::withdrawRequest()
{
    // With nothing awaited this does nothing, so repeated calls from Cancel, timeout, close and
    // the destructor do no harm.
    if (!m_awaitingReply)
        return;
    m_awaitingReply = false;
    // Its disconnection error comes later and finds nobody waiting.
    FeedbackSK->Disconnect();
}

void Feedback::FeedbackSK_PageReceived(const QString&, int status, const QByteArray&)
{
    // A reply to a withdrawn request is dropped.
    if (!m_awaitingReply)
        return;
    m_awaitingReply = false;
    IsConnecting = false;
    // Any 2xx status counts as delivered; every other status is shown as a server error.
    if (status >= 200 && status <= 299) {
        // Delivered: the window goes; deletion waits until this event returns.
        close();
        return;
    }
    // The server did not take the report: keep everything typed for another try.
    WarningST->setText(QStringLiteral("Server Error [#%1]").arg(status));
}

void Feedback::FeedbackSK_Error(int code)
{
    if (!m_awaitingReply)
        return;
    m_awaitingReply = false;
    IsConnecting = false;
    // The form stays disabled until the next tick finds IsConnecting false and re-enables it.
    WarningST->setText(QStringLiteral("Connection Error [#%1]").arg(code));
}

void Feedback::Timer1_Action()
{
    // Reached after a reply, an error or Cancel: the ticking stops, the form comes back and the
    // dots restart at three.
    if (!IsConnecting) {
        Timer1->stop();
        setFormEnabled(true);
        s_dots = FirstDots;
        return;
    }
    if (double(microseconds()) < SocketTimeout) {
        // The first tick shows "Connecting..." and each later one adds a full stop:
        // "Connecting....", then "Connecting.....".
        WarningST->setText(QStringLiteral("Connecting") + QString(s_dots, u'.'));
        ++s_dots;
        return;
    }
    // Out of time: nobody waits for this request any more, though Cancel still
    // counts as ending a wait (it keeps the window open).
    withdrawRequest();
    // The request was withdrawn above, so IsConnecting stays true until the next submit; the
    // stopped timer cannot act on it.
    Timer1->stop();
    WarningST->setText(QStringLiteral("Timeout Error"));
    setFormEnabled(true);
    s_dots = FirstDots;
}

void Feedback::setFormEnabled(bool enabled)
{
    // Disabling Canvas1 covers every field, while Cancel stays enabled so a waiting request can
    // still be dropped.
    Canvas1->setEnabled(enabled);
    SubmitPB->setEnabled(enabled);
    ClearPB->setEnabled(enabled);
}

// Escape thus drops a waiting request and keeps the window, or else hides the window.
void Feedback::reject()
{
    // Escape does what Cancel does.
    CancelPB->click();
}

void Feedback::closeEvent(QCloseEvent* event)
{
    // The close box discards the form (QDialog would only reject it).
    withdrawRequest();
    IsConnecting = false;
    Timer1->stop();
    // Cleared here, so instance() makes a new window even before this one is deleted.
    if (s_instance == this)
        s_instance = nullptr;
    // Accepted, so the window is deleted afterwards, and the destructor then finds nothing to
    // withdraw.
    event->accept();
}
