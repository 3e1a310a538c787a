/*
 * Turns local times into fixed-width text and back. Because toIso pads with zeros, times with
 * four-digit years sort as text in time order, which the query for due reminders relies on.
 */
#include "platform/notification_service.h"

#include <cstdio>

namespace platform::notify {

std::string toIso(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<LocalDateTime> fromIso(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    // Six conversions mean that tail stayed unread, so nothing follows the seconds.
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                                         &t.minute, &t.second, &tail) != 6)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    return t;
}

} // namespace platform::notify
