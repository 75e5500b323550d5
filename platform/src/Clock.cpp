/*
 * Gives the program its time and date through one replaceable clock. The free functions ask
 * whichever clock is installed, the system's by default, while a manual clock returns values set
 * by hand. `ScopedClock` swaps a clock in and puts the earlier one back.
 */
#include "plat/Clock.h"

#include <chrono>
#include <ctime>

namespace plat {

namespace {

// `tm` counts years from 1900 and months from 0: 124, 0, 5 becomes 2024, 1, 5.
LocalDate dateOf(const std::tm& t) {
    return LocalDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}

// Hold `sourceMutex()` while using this reference.
std::shared_ptr<Clock>& source() {
    static std::shared_ptr<Clock> s = std::make_shared<SystemClock>();
    return s;
}

}  // namespace

std::int64_t SystemClock::nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate Clock::dateAt(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm t{};
    if (localtime_r(&time, &t) == nullptr) return LocalDate{};
    return dateOf(t);
}

LocalDate SystemClock::today() {
    return dateAt(nowSeconds());
}

ManualClock::ManualClock(std::int64_t seconds) : seconds_(seconds) {}

std::int64_t ManualClock::nowSeconds() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seconds_;
}

LocalDate ManualClock::today() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A date set by hand wins over the seconds, so `advance` does not move it until `clearDate` is
    // called.
    return dateSet_ ? date_ : dateAt(seconds_);
}

LocalDate ManualClock::dateAt(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm t{};
    // UTC, so results do not depend on the machine's time zone.
    if (gmtime_r(&time, &t) == nullptr) return LocalDate{};
    return dateOf(t);
}

void ManualClock::setSeconds(std::int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    seconds_ = seconds;
}

void ManualClock::advance(std::int64_t seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    seconds_ += seconds;
}

void ManualClock::setDate(const LocalDate& date) {
    std::lock_guard<std::mutex> lock(mutex_);
    date_ = date;
    dateSet_ = true;
}

void ManualClock::clearDate() {
    std::lock_guard<std::mutex> lock(mutex_);
    dateSet_ = false;
}

void setClock(std::shared_ptr<Clock> c) {
    // Null restores the system clock, so `clock()` does not return null.
    if (!c) c = std::make_shared<SystemClock>();
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(c);
}

// The returned pointer keeps the clock alive even if another is installed meanwhile.
std::shared_ptr<Clock> clock() {
    std::lock_guard<std::mutex> lock(sourceMutex());
    return source();
}

std::int64_t currentTimeSeconds() {
    return clock()->nowSeconds();
}

LocalDate localDate() {
    return clock()->today();
}

int localDateYmd() {
    return localDate().yyyymmdd();
}

// `previous_` is read before the new clock goes in. Nested scopes must end in reverse order to
// restore correctly.
ScopedClock::ScopedClock(std::shared_ptr<Clock> c) : previous_(clock()) {
    setClock(std::move(c));
}

ScopedClock::~ScopedClock() {
    setClock(std::move(previous_));
}

}  // namespace plat
