#pragma once

#include <QMainWindow>

// The font browser's main window.
class Main final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Main)

public:
    // The existing main window (also while hidden), else a new one; never null.
    static Main* instance();

    explicit Main(QWidget* parent = nullptr);
    ~Main() override;
};
