/*
 * Supplies the program's clock: one shared instance that reports the machine's current local date.
 */
#include "calendar/core/CalendarClock.h"

namespace {

class SystemClock final : public CalendarClock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

} // namespace

const CalendarClock& systemClock() {
    static const SystemClock clock;
    return clock;
}
