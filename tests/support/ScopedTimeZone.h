// Test helper: pins the local time zone (a POSIX TZ text) for one scope, so
// local-time results are the same on every machine, and puts the old one back.
#pragma once

#include <time.h>

#include <optional>

#include "platform/EnvironmentValue.h"

class ScopedTimeZone
{
  public:
    explicit ScopedTimeZone(const char* tz)
    {
        tz_.emplace("TZ", tz);
        tzset();
    }
    ~ScopedTimeZone()
    {
        tz_.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<EnvironmentValue> tz_;
};
