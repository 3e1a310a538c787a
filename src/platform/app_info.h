#pragma once
// The application's name as players see it (window title, reminder titles).
namespace platform {

inline constexpr const char* kAppDisplayName = "Fortune Stride";

} // namespace platform
