#pragma once
// The wall clock and the local calendar date. Both are read through one
// process-wide source that a host or a test can replace; the default reads
// the system clock and the local time zone. Reads are safe from any thread
// (the date is computed with localtime_r, and the source is swapped under a
// lock).

#include <cstdint>
#include <memory>
#include <mutex>

namespace plat {

/// A calendar date (month 1..12, day 1..31).
struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    /// The date as the integer YYYYMMDD.
    int yyyymmdd() const { return year * 10000 + month * 100 + day; }
    bool operator==(const LocalDate&) const = default;
};

class Clock {
  public:
    virtual ~Clock() = default;
    /// Seconds since 1 January 1970 UTC.
    virtual std::int64_t nowSeconds() = 0;
    /// Today's date in the player's time zone.
    virtual LocalDate today() = 0;
    /// The date of a time (seconds since the epoch) in the zone today()
    /// counts in; by default the local time zone.
    virtual LocalDate dateAt(std::int64_t seconds);
};

/// The real clock: the system time and the local time zone.
class SystemClock : public Clock {
  public:
    std::int64_t nowSeconds() override;
    LocalDate today() override;
};

/// A clock that only moves when told to. Its dates count in UTC, and today
/// follows its time unless a date has been set explicitly. Thread safe.
class ManualClock : public Clock {
  public:
    explicit ManualClock(std::int64_t seconds = 1700000000);
    std::int64_t nowSeconds() override;
    LocalDate today() override;
    LocalDate dateAt(std::int64_t seconds) override;

    void setSeconds(std::int64_t seconds);
    void advance(std::int64_t seconds);
    /// Pins the date; `clearDate` makes it follow the time again.
    void setDate(const LocalDate& date);
    void clearDate();

  private:
    std::mutex mutex_;
    std::int64_t seconds_;
    bool dateSet_ = false;
    LocalDate date_;
};

/// Replaces the process-wide clock; null restores the system clock.
void setClock(std::shared_ptr<Clock> clock);
/// The clock in use (never null).
std::shared_ptr<Clock> clock();

/// Seconds since the epoch from the clock in use.
std::int64_t currentTimeSeconds();
/// Today's date from the clock in use.
LocalDate localDate();
/// Today's date as YYYYMMDD from the clock in use.
int localDateYmd();

/// Installs a clock for the lifetime of the object and restores the previous
/// one after (tests).
class ScopedClock {
  public:
    explicit ScopedClock(std::shared_ptr<Clock> clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    std::shared_ptr<Clock> previous_;
};

}  // namespace plat
