#pragma once

#include <QDialog>

// The feedback form: one window at a time, reached through instance().
class Feedback final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Feedback)

public:
    // The existing feedback window, shown or hidden, else a new visible one.
    static Feedback* instance();

    ~Feedback() override;

private:
    Feedback();
};
