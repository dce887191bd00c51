// Where the calendar learns today's date: the system clock in the program, a fixed date in
// tests, so that nothing computed for "this year" depends on when the tests run.
#pragma once

#include <QDate>

class CalendarClock {
public:
    virtual ~CalendarClock() = default;
    virtual QDate today() const = 0;
};

// The local date of the machine.
const CalendarClock& systemClock();

class FixedClock final : public CalendarClock {
public:
    explicit FixedClock(QDate day) : day_(day) {}
    QDate today() const override { return day_; }

private:
    QDate day_;
};
