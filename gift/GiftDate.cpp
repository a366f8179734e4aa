/*
 * Converts between a gift's creation date, a day number with the time of day as its fraction, and
 * calendar parts. Both directions count from kDayOne, so the day number is always one more than
 * the days since then. The ISO text is made by decoding first, and the current time is made by
 * encoding the parts of the local clock.
 */
#include "gift/GiftDate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pzm {

namespace {

using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::sys_days;

constexpr sys_days kDayOne = std::chrono::year{1} / std::chrono::January / 1;  // day number 1
constexpr long long kLastDay = (sys_days{std::chrono::year{9999} / std::chrono::December / 31} - kDayOne).count() + 1;
constexpr milliseconds kDay = days{1};
constexpr double kSecondsPerDay = static_cast<double>(days{1} / std::chrono::seconds{1});

}  // namespace

std::optional<TDateTimeParts> DecodeCreationDate(double date) {
    // The upper bound is the day after the last one, exclusive, so that any time on 31 December
    // 9999 still decodes.
    if (!std::isfinite(date) || date < 1 || date >= static_cast<double>(kLastDay + 1)) return std::nullopt;
    // The fraction is rounded to milliseconds before the seconds are cut, because a double holds
    // most times only approximately: 08:51:21 stored a trace too low would otherwise come back as
    // 08:51:20. For 732174.369 the fraction is 31881.6 seconds, which gives 08:51:21.
    const auto day = static_cast<long long>(std::floor(date));
    // The whole part is the day: a time that rounds up to midnight stays in it.
    const milliseconds ms =
        std::min(milliseconds{std::llround((date - static_cast<double>(day)) * static_cast<double>(kDay.count()))},
                 kDay - milliseconds{1});
    const std::chrono::year_month_day ymd{kDayOne + days{day - 1}};
    const std::chrono::hh_mm_ss time{ms};
    TDateTimeParts p;
    p.Year = static_cast<int>(ymd.year());
    p.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.Hour = static_cast<int>(time.hours().count());
    p.Minute = static_cast<int>(time.minutes().count());
    p.Second = static_cast<int>(time.seconds().count());
    return p;
}

double EncodeCreationDate(const TDateTimeParts& p) {
    // A day the month does not have counts on into the next month, so that
    // decoding the result shows it was not a date.
    const sys_days date = std::chrono::year{p.Year} / static_cast<unsigned>(p.Month) / static_cast<unsigned>(p.Day);
    // Year and month must be valid for the carry to work: 30 February 2005 then counts as 2 March.
    const long long day = (date - kDayOne).count() + 1;
    const std::chrono::seconds time =
        std::chrono::hours{p.Hour} + std::chrono::minutes{p.Minute} + std::chrono::seconds{p.Second};
    return static_cast<double>(day) + static_cast<double>(time.count()) / kSecondsPerDay;
}

std::string CreationDateIso(double date) {
    const auto p = DecodeCreationDate(date);
    if (!p) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p->Year, p->Month, p->Day, p->Hour, p->Minute,
                  p->Second);
    return buf;
}

double CreationDateNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    return EncodeCreationDate(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

}  // namespace pzm
