#include "online/onlineservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QPushButton>

namespace {

// The desktop's answers: Qt message boxes, the user's browser, the system's
// reachability report and the wall clock.
class DesktopServices final : public OnlineServices {
public:
    Button showMessageDialog(const MessageDialog& dialog) override
    {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                        dialog.message, QMessageBox::NoButton, QApplication::activeWindow());
        box.setInformativeText(dialog.explanation);
        QPushButton* action = box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
        QAbstractButton* cancel = nullptr;
        if (dialog.cancelVisible) {
            cancel = dialog.cancelCaption.isEmpty()
                ? box.addButton(QMessageBox::Cancel)
                : box.addButton(dialog.cancelCaption, QMessageBox::RejectRole);
        }
        QAbstractButton* alternate = nullptr;
        if (dialog.alternateVisible)
            alternate = box.addButton(dialog.alternateCaption, QMessageBox::ActionRole);
        box.setDefaultButton(action);
        if (cancel)
            box.setEscapeButton(cancel);
        box.exec();
        const QAbstractButton* pressed = box.clickedButton();
        if (pressed && pressed == alternate)
            return Button::Alternate;
        if (pressed && pressed == action)
            return Button::Action;
        return cancel ? Button::Cancel : Button::Action;
    }

    void showMessageBox(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, QApplication::activeWindow());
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

OnlineServices& OnlineServices::current()
{
    if (g_override)
        return *g_override;
    static DesktopServices desktop;
    return desktop;
}

void OnlineServices::setCurrent(OnlineServices* services) { g_override = services; }
