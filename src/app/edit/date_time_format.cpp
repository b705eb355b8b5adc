// Date and time texts for the date commands and the del/ins time stamps.
#include "app/edit/date_time_format.h"

#include <cstdio>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/cp932.h"
#include "platform/sjis.h"

namespace tazel {
namespace {

// Zero-pads to at least `digits` digits and never cuts a longer value. For example, 7 with 2 gives
// "07", and 7 with 1 gives "7".
void AppendNumber(std::string& out, int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    out += buf;
}

// Only ASCII letters are folded, so pattern letters may be either case.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Japanese day names, converted once to the editor's code.
const std::string& DayName(int weekday, bool full) {
    // The table is built on the first call and reused after that. Index 0 holds the short name and
    // index 1 the name with 曜日.
    static const auto names = [] {
        static constexpr const char* kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
        std::array<std::array<std::string, 2>, 7> out;
        for (std::size_t i = 0; i < 7; ++i) {
            out[i][0] = Utf8ToCp932(kDays[i]);
            out[i][1] = Utf8ToCp932(std::string(kDays[i]) + "曜日");
        }
        return out;
    }();
    // Any weekday value is folded into 0..6, so -1 gives 6 (土).
    return names[static_cast<std::size_t>(((weekday % 7) + 7) % 7)][full ? 1 : 0];
}

}  // namespace

TLocalTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    TLocalTime t;
    // tm_gmtoff is the zone's offset in seconds east of UTC, as filled in by localtime_r.
    localtime_r(&now, &t.Time);
    t.UtcOffsetSeconds = t.Time.tm_gmtoff;
    return t;
}

std::string FormatDateTime(std::string_view pattern, const std::tm& t) {
    std::string out;
    // The last pattern letter met: "mm" after an hour is minutes.
    char last = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        // The scan advances a whole character at a time, so a quote byte inside a double-byte
        // character does not close the quote. A quote that is never closed copies the rest of the
        // pattern.
        if (c == '"' || c == '\'') {
            // Quoted text, copied a character at a time.
            std::size_t j = i + 1;
            while (j < pattern.size() && pattern[j] != c) j += CharLengthAt(pattern, j);
            out.append(pattern.substr(i + 1, std::min(j, pattern.size()) - (i + 1)));
            i = std::min(j + 1, pattern.size());
            continue;
        }
        const std::size_t len = CharLengthAt(pattern, i);
        if (len == 2) {
            // A double-byte character: its second byte may be a letter (年 ends in 'N').
            out.append(pattern.substr(i, 2));
            i += 2;
            continue;
        }
        const char letter = Lower(c);
        // `last` is updated only for pattern letters, so the literal text between an hour and "mm"
        // keeps the minute meaning.
        if (letter != 'y' && letter != 'm' && letter != 'd' && letter != 'h' && letter != 'n' && letter != 's') {
            out.push_back(c);
            ++i;
            continue;
        }
        // Counts the run of the same letter in either case, so "yYyy" is one run of 4.
        std::size_t count = 1;
        while (i + count < pattern.size() && Lower(pattern[i + count]) == letter) ++count;
        i += count;
        // A single letter prints without padding, and two or more letters print two digits.
        const int width = count >= 2 ? 2 : 1;
        switch (letter) {
            case 'y':
                // A run of one or two letters gives the last two digits: 2024 gives "24". Three or
                // more letters give "2024".
                if (count <= 2) AppendNumber(out, (t.tm_year + 1900) % 100, 2);
                else AppendNumber(out, t.tm_year + 1900, 4);
                break;
            case 'm':
                // In "hh:mm", `last` is 'h', so the result is minutes. A leading "mm" is the
                // month.
                if (last == 'h') AppendNumber(out, t.tm_min, width);
                else AppendNumber(out, t.tm_mon + 1, width);
                break;
            case 'd':
                // "ddd" gives 日 and "dddd" or a longer run gives 日曜日.
                if (count >= 3) out += DayName(t.tm_wday, count >= 4);
                else AppendNumber(out, t.tm_mday, width);
                break;
            case 'h': AppendNumber(out, t.tm_hour, width); break;
            case 'n': AppendNumber(out, t.tm_min, width); break;
            case 's': AppendNumber(out, t.tm_sec, width); break;
        }
        last = letter;
    }
    return out;
}

std::string W3cDateTime(const TLocalTime& t) {
    std::string out = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", t.Time);
    // The sign is written separately and the minutes come from the absolute value. So -16200 gives
    // 270 minutes and "-04:30", 32400 gives "+09:00", and zero gives "+00:00".
    const long offset = t.UtcOffsetSeconds;
    const long minutes = std::labs(offset) / 60;
    out.push_back(offset < 0 ? '-' : '+');
    AppendNumber(out, static_cast<int>(minutes / 60), 2);
    out.push_back(':');
    AppendNumber(out, static_cast<int>(minutes % 60), 2);
    return out;
}

}  // namespace tazel
