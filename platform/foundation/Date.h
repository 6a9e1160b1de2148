#pragma once

#include <functional>

namespace fnd {

// A point in wall-clock time, seconds since 1970.
class Date {
public:
    static Date now();
    static Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }

    double timeIntervalSince1970() const { return _seconds; }
    double timeIntervalSinceNow() const { return _seconds - now()._seconds; }
    double timeIntervalSince(const Date& other) const { return _seconds - other._seconds; }
    Date addingTimeInterval(double seconds) const { return Date(_seconds + seconds); }

    bool operator==(const Date& other) const = default;
    auto operator<=>(const Date& other) const = default;

    // Tests inject the wall clock; nothing means the system clock.
    static void setWallClock(std::function<double()> secondsSince1970);

private:
    explicit Date(double seconds) : _seconds(seconds) {}
    double _seconds { 0 };
};

}  // namespace fnd
