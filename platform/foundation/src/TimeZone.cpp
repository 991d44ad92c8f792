#include "ns/TimeZone.h"

#include <unicode/simpletz.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "IcuBridge.h"

namespace ns {

struct TimeZone::Impl {
    std::string name;
    std::unique_ptr<icu::TimeZone> zone;
};

namespace {

std::string offsetName(int seconds) {
    if (seconds == 0) return "GMT";
    int minutes = std::abs(seconds) / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return buf;
}

struct DefaultZone {
    std::mutex mutex;
    std::optional<TimeZone> zone;  // the system's until set
};

// Never destroyed: formatters and calendars made on background queues read it while the process exits.
DefaultZone& defaultZone() {
    static auto* d = new DefaultZone;
    return *d;
}

}  // namespace

TimeZone::TimeZone() : TimeZone(forSecondsFromGMT(0)) {}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(detail::toIcu(name)));
    // ICU answers the "unknown" zone (GMT rules) for a name it does not know.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    auto impl = std::make_shared<Impl>();
    impl->name = std::string(name);
    impl->zone = std::move(zone);
    return TimeZone(std::move(impl));
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    auto impl = std::make_shared<Impl>();
    impl->name = offsetName(seconds);
    impl->zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, detail::toIcu(impl->name));
    return TimeZone(std::move(impl));
}

TimeZone TimeZone::systemTimeZone() {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host) {
        icu::UnicodeString id;
        host->getID(id);
        if (auto zone = named(detail::fromIcu(id))) return *zone;
    }
    return gmt();
}

TimeZone TimeZone::defaultTimeZone() {
    DefaultZone& d = defaultZone();
    std::lock_guard lock(d.mutex);
    if (!d.zone) d.zone = systemTimeZone();
    return *d.zone;
}

void TimeZone::setDefaultTimeZone(const TimeZone& zone) {
    DefaultZone& d = defaultZone();
    std::lock_guard lock(d.mutex);
    d.zone = zone;
}

const std::string& TimeZone::name() const { return m_impl->name; }

int TimeZone::secondsFromGMT(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->zone->getOffset(detail::toUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->zone->getOffset(detail::toUDate(date), false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

const icu::TimeZone& detail::IcuAccess::timeZone(const TimeZone& zone) { return *zone.m_impl->zone; }

}  // namespace ns
