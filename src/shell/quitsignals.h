#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The system's quit request on Linux: SIGTERM (logout, shutdown, kill),
// SIGINT and SIGHUP reach the event loop as one call of the handler, so
// that the normal quit sequence runs and the settings are saved. One
// instance at a time; the default signal actions return when it goes.
class QuitSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitSignals)

public:
    explicit QuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void readSignal();

    std::function<void()> m_onQuit;
    QSocketNotifier* m_notifier = nullptr;
};
