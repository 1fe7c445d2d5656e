/*
 * Stores zone-less local dates with second precision by rebuilding the wall-clock fields as a UTC
 * QDateTime. Every constructor and parser goes through wallClock, so equality, SQL text and second
 * counts all compare bare fields, and no daylight-saving rule can move them.
 */
#include "platform/date.h"

#include <QTimeZone>

namespace Platform {

namespace {
// Dates are wall-clock values without a zone; keeping them in UTC internally
// means no daylight-saving gap or overlap can shift or invalidate one.
QDateTime wallClock(const QDate& date, const QTime& time)
{
    // Rebuilding the time from hour, minute and second drops milliseconds, so two dates within the
    // same second compare equal.
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}
} // namespace

Date::Date(const QDateTime& local)
{
    if (local.isValid()) {
        // A UTC or offset-tagged input is first moved to local time, so the stored fields are what
        // a local clock shows.
        const QDateTime asLocal = local.toLocalTime();
        m_dateTime = wallClock(asLocal.date(), asLocal.time());
    }
}

Date Date::currentDate()
{
    return Date(QDateTime::currentDateTime());
}

QDateTime Date::toDateTime() const
{
    if (!m_dateTime.isValid())
        return {};
    // The constructor without a time spec reads the stored fields as local time.
    return QDateTime(m_dateTime.date(), m_dateTime.time());
}

QString Date::sqlDateTime() const
{
    if (!m_dateTime.isValid())
        return {};
    return m_dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool Date::setSqlDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDateTime parsed = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            parsed = QDateTime(day, QTime(0, 0));
    }
    // A failed parse clears any earlier value rather than keeping it.
    m_dateTime = parsed.isValid() ? wallClock(parsed.date(), parsed.time()) : QDateTime();
    return m_dateTime.isValid();
}

double Date::totalSeconds() const
{
    if (!m_dateTime.isValid())
        return 0.0;
    // Both ends are UTC, so the difference has no zone shifts: 1904-01-02 00:00:00 gives 86400.
    const QDateTime epoch = wallClock(QDate(1904, 1, 1), QTime(0, 0));
    return double(epoch.secsTo(m_dateTime));
}

} // namespace Platform
