#pragma once
// The player's profile in the program: opened in the data folder before any
// scene runs, shown by the dump step under "prefs", and seeded by the script
// step {"prefs": {"Level": 4, "coins": 1500}} (integers as int32, other numbers
// as float, strings as string).

namespace app {

class App;

/// Resolves and checks the data folder and opens the profile; an unusable
/// folder or file fails the start-up with exit code 1.
void installStore(App& app);

} // namespace app
