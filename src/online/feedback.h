#pragma once

#include <cstdint>
#include <functional>

#include <QDialog>

#include "online/httpsocket.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

// The feedback form: the user's e-mail address, a summary, the report type
// and frequency and three texts, sent enciphered to the maker's web server.
// One window at a time, reached through instance(); Cancel hides it, its close
// box or a delivered report closes and discards it.
class Feedback final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Feedback)

public:
    // The existing feedback window, shown or hidden, else a new visible one.
    static Feedback* instance();
    // The existing feedback window or null, without creating one.
    static Feedback* existing();

    ~Feedback() override;

    // A request has been posted and nothing has ended its waiting yet (a
    // time-out leaves it set, so that Cancel then keeps the window open).
    bool isConnecting() const { return IsConnecting; }

    // Clock of the request deadline in microseconds; tests install a fake
    // (an empty function restores the monotonic clock).
    static void SetClockForTesting(std::function<std::int64_t()> clock);
    // The full stops of the next "Connecting" message, shared by every window.
    static int Dots();
    static void ResetDotsForTesting();

    // Handlers of the controls, bound when the form is made.
    void EmailEF_Open();
    void EmailEF_TextChange();
    void EmailCB_Action();
    void ReportPM_Change();
    void ClearPB_Action();
    void CancelPB_Action();
    void SubmitPB_Action();
    void FeedbackSK_PageReceived(const QString& url, int status, const QByteArray& content);
    void FeedbackSK_Error(int code);
    void Timer1_Action();

protected:
    // True when the form may be sent; otherwise the first failing field's
    // label is dark red and the warning shows.
    bool ValidateFields();

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    Feedback();
    void Layout();
    void _CreateControls0();
    void setFormEnabled(bool enabled);
    void postRequest();
    // Forgets the request in flight: its reply or error will never reach the form.
    void withdrawRequest();

    // Request state: deadline on the microsecond clock, and whether we wait.
    double SocketTimeout = 0;
    bool IsConnecting = false;

    // Controls on Canvas1, which disables them together.
    QWidget* Canvas1 = nullptr;
    QLabel* EmailST = nullptr;
    QLineEdit* EmailEF = nullptr;
    QCheckBox* EmailCB = nullptr;
    QLabel* SummaryST = nullptr;
    QLineEdit* SummaryEF = nullptr;
    QLabel* ReportST = nullptr;
    QComboBox* ReportPM = nullptr;
    QLabel* FreqST = nullptr;
    QComboBox* FreqPM = nullptr;
    QLabel* DescriptST = nullptr;
    QPlainTextEdit* DescriptEF = nullptr;
    QPlainTextEdit* StepsEF = nullptr;
    QLabel* StepsST = nullptr;
    QLabel* AdditionST = nullptr;
    QPlainTextEdit* AdditionalEF = nullptr;
    // The bottom row, on the window itself.
    QPushButton* ClearPB = nullptr;
    QLabel* WarningST = nullptr;
    QPushButton* CancelPB = nullptr;
    QPushButton* SubmitPB = nullptr;
    HTTPSocket* FeedbackSK = nullptr;
    QTimer* Timer1 = nullptr;
    // A request is out and its outcome still counts; false once it was
    // answered, failed, cancelled or timed out, so late events are ignored.
    bool m_awaitingReply = false;
};
