#pragma once
// Runs a test under another local time zone (a POSIX TZ string), restoring
// the previous one afterwards.
#include <QByteArray>
#include <cstdlib>
#include <ctime>

namespace krx::test {

// US Eastern rules: on 2021-03-14 the clocks jump from 02:00 to 03:00, so
// 02:30 that night does not exist as local time.
inline constexpr const char* kZoneWithGap = "EST5EDT,M3.2.0,M11.1.0";

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    bool had_;
    QByteArray old_;
};

}  // namespace krx::test
