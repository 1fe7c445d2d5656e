#pragma once

#include <QWidget>

// The About window: one at a time, reached through instance().
class AboutWnd final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWnd)

public:
    // The existing About window, shown or hidden, else a new one.
    static AboutWnd* instance();

    ~AboutWnd() override;

    // Shows the window in its About mode and brings it to the front.
    void ModeAbout();

private:
    AboutWnd();
};
