#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// What the online services ask of the desktop: message dialogs, the web
// browser, the network-connected query and the clock. One place to replace
// them, so tests drive every outcome without blocking or waiting.
class OnlineServices {
public:
    enum class Button { Action, Cancel, Alternate };

    // A modal message dialog with three buttons; hidden buttons are never returned.
    struct MessageDialog {
        QString message;
        QString explanation;
        QString actionCaption = QStringLiteral("OK");
        bool cancelVisible = false;
        QString cancelCaption;  // empty: the dialog's standard caption
        bool alternateVisible = false;
        QString alternateCaption;
    };

    virtual ~OnlineServices() = default;

    // Modal caution dialog; returns the button pressed. Its texts show as
    // plain text, since they may carry what a server sent.
    virtual Button showMessageDialog(const MessageDialog& dialog) = 0;
    // Modal message box with one text, shown as plain text, and an OK button.
    virtual void showMessageBox(const QString& text) = 0;
    virtual void openInBrowser(const QUrl& url) = 0;
    virtual bool isNetworkConnected() = 0;
    virtual QDateTime currentDateTime() = 0;

    // The services in use: the desktop's unless a test installed others.
    static OnlineServices& current();
    // The desktop's own services, whatever is installed.
    static OnlineServices& desktop();
    // Installs services owned by the caller; nullptr restores the desktop's.
    static void setCurrent(OnlineServices* services);
};
