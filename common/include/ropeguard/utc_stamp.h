// utc_stamp.h: the moment now in UTC as text, for log lines, analytics events and the names of files
// set aside. Header-only: the game and the best-score service both include it.
#pragma once

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace ropeguard {

/// `when` in UTC by the strftime `format` ("%Y%m%dT%H%M%SZ" gives "20261223T134500Z").
inline std::string UtcStamp(const char* format,
                            std::chrono::system_clock::time_point when = std::chrono::system_clock::now())
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &utc);
    return std::string(text, length);
}

/// `when` in UTC to the millisecond: "2026-12-23T13:45:07.123Z".
inline std::string UtcMillisStamp(std::chrono::system_clock::time_point when = std::chrono::system_clock::now())
{
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return UtcStamp("%Y-%m-%dT%H:%M:%S", when) + fraction;
}

}  // namespace ropeguard
