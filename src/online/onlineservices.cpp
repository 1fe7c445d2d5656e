#include "online/onlineservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QNetworkInformation>
#include <QPushButton>

#include "online/plainmessagebox.h"

namespace {

// The desktop's answers: message boxes that show every text as plain text,
// the user's browser, the system's reachability report and the wall clock.
class DesktopServices final : public OnlineServices {
public:
    Button showMessageDialog(const MessageDialog& dialog) override
    {
        PlainMessageBox box(QMessageBox::Warning, dialog.message, dialog.explanation,
                            QApplication::activeWindow());
        box.setWindowTitle(QApplication::applicationDisplayName());
        QPushButton* action = box.addButton(dialog.actionCaption, QDialogButtonBox::AcceptRole);
        QAbstractButton* cancel = nullptr;
        if (dialog.cancelVisible) {
            cancel = dialog.cancelCaption.isEmpty()
                ? box.addButton(QDialogButtonBox::Cancel)
                : box.addButton(dialog.cancelCaption, QDialogButtonBox::RejectRole);
        }
        QAbstractButton* alternate = nullptr;
        if (dialog.alternateVisible)
            alternate = box.addButton(dialog.alternateCaption, QDialogButtonBox::ActionRole);
        box.setDefaultButton(action);
        box.exec();
        // Escape and the close box count as the cancel button, or as the
        // only button when there is no cancel button.
        const QAbstractButton* pressed = box.clickedButton();
        if (pressed && pressed == alternate)
            return Button::Alternate;
        if (pressed && pressed == action)
            return Button::Action;
        return cancel ? Button::Cancel : Button::Action;
    }

    void showMessageBox(const QString& text) override
    {
        PlainMessageBox box(QMessageBox::NoIcon, text, QString(), QApplication::activeWindow());
        box.setWindowTitle(QApplication::applicationDisplayName());
        box.setDefaultButton(box.addButton(QDialogButtonBox::Ok));
        box.exec();
    }

    void openInBrowser(const QUrl& url) override { QDesktopServices::openUrl(url); }

    bool isNetworkConnected() override
    {
        // Without a reachability backend the answer is unknown: try the request.
        if (!QNetworkInformation::instance()
            && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return true;
        const QNetworkInformation* info = QNetworkInformation::instance();
        return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }

    QDateTime currentDateTime() override { return QDateTime::currentDateTimeUtc(); }
};

OnlineServices* g_override = nullptr;

} // namespace

OnlineServices& OnlineServices::desktop()
{
    static DesktopServices services;
    return services;
}

OnlineServices& OnlineServices::current()
{
    return g_override ? *g_override : desktop();
}

void OnlineServices::setCurrent(OnlineServices* services) { g_override = services; }
