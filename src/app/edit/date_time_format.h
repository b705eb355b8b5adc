// The date and time the editor inserts: the local clock with its offset from
// UTC, the pattern letters of the date and time settings, and W3C-DTF.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace tazel {

// A local date and time and how far the zone it was read in is ahead of UTC.
struct TLocalTime {
    std::tm Time{};
    long UtcOffsetSeconds = 0;
};

// Where commands read the time; tests set a fixed clock and zone.
using TLocalClock = std::function<TLocalTime()>;

// The machine's clock in the machine's zone.
TLocalTime LocalNow();

// Formats `t` by `pattern` (code page 932 bytes). Letters, in either case:
//   yyyy year (yy, y: the last two digits), m/mm month, d/dd day,
//   ddd/dddd the day of the week in Japanese (日 / 日曜日), h/hh hour (24-hour),
//   n/nn minutes, s/ss seconds; m/mm right after an hour letter (only
//   literal text between) means minutes. Text in double or single quotes is
//   copied without its quotes; every other character, double-byte ones
//   whole, is copied as it is.
std::string FormatDateTime(std::string_view pattern, const std::tm& t);

// yyyy-mm-ddThh:nn:ss+hh:mm with the zone's own offset (-hh:mm west of UTC).
std::string W3cDateTime(const TLocalTime& t);

}  // namespace tazel
