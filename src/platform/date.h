#pragma once

#include <QDateTime>
#include <QString>

namespace Platform {

// A local date and time without a time zone, second resolution, as the
// record format keeps it.
class Date {
public:
    Date() = default; // an invalid date
    explicit Date(const QDateTime& local);
    static Date currentDate();

    bool isValid() const { return m_dateTime.isValid(); }
    // The same wall-clock time as a local QDateTime.
    QDateTime toDateTime() const;

    // "YYYY-MM-DD HH:MM:SS"; empty text for an invalid date.
    QString sqlDateTime() const;
    // Parses "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD"); false and an invalid
    // date when the text cannot be read.
    bool setSqlDateTime(const QString& text);

    // Seconds since 1904-01-01 00:00:00 local time.
    double totalSeconds() const;

    friend bool operator==(const Date& a, const Date& b) { return a.m_dateTime == b.m_dateTime; }

private:
    QDateTime m_dateTime; // wall-clock time, held as UTC so that no zone rule moves it
};

} // namespace Platform
