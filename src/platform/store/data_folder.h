#pragma once
// The folder that keeps the player's profile and downloaded settings:
// $XDG_DATA_HOME/fortune-stride, else ~/.local/share/fortune-stride, unless the
// command line names another one (--data-dir).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

/// Reads an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

/// The process environment.
std::optional<std::string> processEnv(const char* name);

/// The data folder: override when given, else from XDG_DATA_HOME (absolute paths
/// only, as the XDG rules ask) or HOME.
std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& override,
                                        const EnvLookup& env = processEnv);

/// Creates folder (and its parents) and checks that files can be written in it.
/// Returns nullopt when it is usable, else a one-line message naming the folder.
std::optional<std::string> prepareDataFolder(const std::filesystem::path& folder);

} // namespace platform
