// Where the application keeps its per-user files.
#pragma once

#include <string>

// The company and application names that select the per-user stores.
extern const char* const kCompanyName;     // "Kestrune"
extern const char* const kApplicationName; // "Tablewright"

// The application's folder in the user's configuration folder:
// "<configuration folder>/Kestrune/Tablewright" (configFolder() in KSFileUtils.h gives
// $XDG_CONFIG_HOME or ~/.config). The folder may not exist yet. Empty when no
// configuration folder can be found.
std::string applicationConfigFolder();
