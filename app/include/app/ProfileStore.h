// ProfileStore: the per-user profile, a string store organised as company / application /
// section / key.
//
// The company and the application choose the file,
// "<configuration folder>/<company>/<application>/profile.ini"; inside it, sections and keys
// are INI lines:
//
//   [section]
//   outputDir=/home/ann/Documents/Tablewright
//   outputFormat=xlsx
//   applyToAll=1
//
// Values are stored exactly: a backslash, a line break, a tab or another control character
// is written as an escape ("\\", "\n", "\r", "\t", "\xHH"), as is a space at either end, and
// in section and key names also '=', '[', ']', ';' and '#'. Lines starting with ';' or '#'
// are comments; lines this class does not understand survive every write. Each write
// replaces the whole file atomically (a new file renamed over the old one), so a crash never
// leaves half a profile.
//
// Every call reads the file anew; nothing is cached.
#pragma once

#include <string>

// The application's section and keys.
extern const char* const kProfileSection;      // "section"
extern const char* const kProfileOutputDir;    // "outputDir"
extern const char* const kProfileOutputFormat; // "outputFormat"
extern const char* const kProfileApplyToAll;   // "applyToAll"

class ProfileStore
{
public:
    // The current user's profile of this application (kCompanyName, kApplicationName).
    ProfileStore();
    // The current user's profile of another company and application. The path is empty
    // when there is no configuration folder: reads then give the defaults, writes fail.
    ProfileStore(const std::string& company, const std::string& application);
    // A profile kept in the file at `filePath` (UTF-8).
    static ProfileStore atPath(std::string filePath);

    const std::string& filePath() const { return filePath_; }

    // The stored string, or `defaultValue` when the file, the section or the key is missing
    // or the file cannot be read.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Stores the string, creating the folders and the file when missing and keeping every
    // other section, key and comment. False when nothing was stored: the existing file could
    // not be read, or the folders or the new file could not be written (the old file then
    // stays whole).
    bool writeString(const std::string& section, const std::string& key,
                     const std::string& value) const;

    // "outputDir": the output folder; empty when none was chosen (the caller then uses the
    // folder Tablewright in the user's documents folder).
    std::string outputDir() const;
    bool setOutputDir(const std::string& folder) const;
    // "outputFormat": "xlsx" or "csv"; "xlsx" when missing.
    std::string outputFormat() const;
    bool setOutputFormat(const std::string& format) const;
    // "applyToAll": ticked only when the stored text is exactly "1"; ticked when missing.
    bool applyToAll() const;
    bool setApplyToAll(bool ticked) const;

private:
    struct PathTag
    {
    };
    ProfileStore(std::string filePath, PathTag);

    std::string filePath_;
};
