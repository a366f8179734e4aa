#include "gift/GiftDate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pzm {

namespace {

constexpr long long kDaysTo1970 = 719163;  // day number of 1 January 1970
constexpr long long kLastDay = 3652059;    // 31 December 9999
constexpr long long kMsPerDay = 86'400'000;

// Days since 1 January 1970 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

std::optional<TDateTimeParts> DecodeCreationDate(double date) {
    if (!std::isfinite(date) || date < 1 || date >= static_cast<double>(kLastDay + 1)) return std::nullopt;
    const auto day = static_cast<long long>(std::floor(date));
    // The whole part is the day: a time that rounds up to midnight stays in it.
    const long long ms = std::min(std::llround((date - static_cast<double>(day)) * kMsPerDay), kMsPerDay - 1);
    TDateTimeParts p;
    CivilFromDays(day - kDaysTo1970, p.Year, p.Month, p.Day);
    const long long seconds = ms / 1000;
    p.Hour = static_cast<int>(seconds / 3600);
    p.Minute = static_cast<int>(seconds / 60 % 60);
    p.Second = static_cast<int>(seconds % 60);
    return p;
}

double EncodeCreationDate(const TDateTimeParts& p) {
    const long long day =
        DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) + kDaysTo1970;
    const long long seconds = p.Hour * 3600LL + p.Minute * 60LL + p.Second;
    return static_cast<double>(day) + static_cast<double>(seconds) / 86400.0;
}

std::string CreationDateIso(double date) {
    const auto p = DecodeCreationDate(date);
    if (!p) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p->Year, p->Month, p->Day, p->Hour, p->Minute,
                  p->Second);
    return buf;
}

}  // namespace pzm
