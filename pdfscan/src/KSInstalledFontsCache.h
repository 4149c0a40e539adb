// KSInstalledFontsCache: a per-user file that keeps the installed font families between
// processes, so that a process whose fonts and font configuration have not changed skips
// loading fontconfig's configuration (most of the start-up cost of a small conversion).
//
// The file is "$XDG_CACHE_HOME/tablewright/installed-fonts" (XDG_CACHE_HOME when it is an
// absolute folder, else "$HOME/.cache"). It records, besides the family list, a stamp of
// everything the list was built from: the environment variables fontconfig reads, and the
// type, device, inode, size and modification time (with nanoseconds) of every configuration
// file, configuration folder and font folder, present or absent. A read checks the stamp
// with stat calls alone; any difference makes the file invalid.
#pragma once

#include <string>
#include <vector>

class KSInstalledFontsCache
{
public:
    // The cache file of this user, or an empty text when neither XDG_CACHE_HOME nor HOME
    // gives an absolute folder (no cache then).
    static std::string defaultPath();

    // The folders that may add fonts or configuration without fontconfig having read them:
    // the user font folders ("$XDG_DATA_HOME/fonts" or "~/.local/share/fonts", "~/.fonts")
    // and the user configuration places, present or not. Their creation must invalidate.
    static std::vector<std::string> userPaths();

    // Fills `families` from the file at `path` and returns true when the file is a complete
    // cache of this format whose stamp matches the machine now. Returns false, leaving
    // `families` untouched, for a missing, unreadable, oversized, damaged or outdated file.
    static bool read(const std::string& path, std::vector<std::string>& families);

    // Writes the cache at `path` for `families`, stamping `watchedPaths` (absolute paths,
    // in the order given, duplicates dropped) and the environment. Creates the cache folder
    // (mode 0700) when missing; writes a temporary file beside the cache and renames it
    // into place, so readers never see half a file. Returns false and leaves no new file
    // when anything fails or when a name or path cannot be stored (holds a newline or NUL).
    static bool write(const std::string& path, const std::vector<std::string>& watchedPaths,
                      const std::vector<std::string>& families);

    // Files larger than this are never read.
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;
};
