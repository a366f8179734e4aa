#pragma once
// CreationDate: whole days counted from 1 January of the year 1 as day 1
// (proleptic Gregorian), the fraction the time of day.

#include <optional>
#include <string>

namespace pzm {

struct TDateTimeParts {
    int Year = 1, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
    friend bool operator==(const TDateTimeParts&, const TDateTimeParts&) = default;
};

// nullopt for a value outside the years 1 to 9999 (or not a number). The
// time is rounded to the nearest millisecond (at most 23:59:59.999, the day
// is always the whole part), then cut to whole seconds.
std::optional<TDateTimeParts> DecodeCreationDate(double date);
double EncodeCreationDate(const TDateTimeParts& parts);
// The local time now, to the second, as a gift's creation date.
double CreationDateNow();

// "2005-08-16T08:51:21"; "" when the date does not decode.
std::string CreationDateIso(double date);

}  // namespace pzm
