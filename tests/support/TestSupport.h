#pragma once

#include "platform/Calendar.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <string>

namespace TestSupport {

// AddressSanitizer reserves terabytes of address space for its shadow
// memory: tests that bound memory with a limit on the address space
// (RLIMIT_AS) cannot run under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// A directory private to this test process, removed at exit.
QString scratchDir();

// A file of these bytes in scratchDir() (a failed write fails the test);
// its path.
QString writeScratch(const QString& name, const std::string& bytes);

// Runs the event loop until done() holds; whether it holds. The loop
// sleeps until an event comes or a short turn ends (a condition that another
// thread or a child process sets is seen within a turn); timers, posted
// calls and deferred deletions run as in the program. The deadline only
// keeps a test whose event never comes from hanging: a test asserts that
// done() came, never how soon.
template <class Condition> bool waitUntil(Condition done, int deadlineMs = 30000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop turn;
        QTimer::singleShot(10, &turn, &QEventLoop::quit);
        turn.exec();
    }
    return true;
}

// Pins the default time zone for the object's lifetime: dates and time ticks
// must not depend on the machine's zone.
class PinnedTimeZone {
public:
    explicit PinnedTimeZone(const QString& zone = QStringLiteral("Europe/Berlin"))
            : saved_(Calendar::defaultTimeZoneId())
            , ok_(Calendar::setDefaultTimeZone(zone))
    {
    }
    ~PinnedTimeZone() { Calendar::setDefaultTimeZone(saved_); }
    PinnedTimeZone(const PinnedTimeZone&) = delete;
    PinnedTimeZone& operator=(const PinnedTimeZone&) = delete;
    bool ok() const { return ok_; }

private:
    QString saved_;
    bool ok_;
};

} // namespace TestSupport
