// KSInstalledFonts: the installed font faces of this machine and the loose lookup of a font
// name among them.
//
// The face list is built once per process from fontconfig (every family name of every
// installed font, localised names included, in ascending byte order), skipping names with
// "@" and the face "Courier", each followed by its English name when it is a well-known
// localised face (see englishFaceAlias). Lookups go from exact equality to loose
// containment and are remembered in a cache without size limit. All operations are
// thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class KSInstalledFonts
{
public:
    // The installed face found for `name`, or null. Null for a missing name or one of fewer
    // than 2 characters. With exactOnly only a face equal to the name counts; otherwise a
    // face also answers when it equals the name or its trimmed family part once separators
    // are made spaces or removed, or when it contains that family part or is contained in
    // it (the first face in list order at the first level that matches).
    static KSRef<KSString> findFullNameForFontName(const KSString* name, bool exactOnly);

    // The current face list (UTF-8), building it on first use. Comparisons on these names
    // are exact and case-sensitive; UTF-8 keeps the same equalities and containments as the
    // UTF-16 of the platform's own enumeration.
    static std::vector<std::string> faceNames();

    // Every family name fontconfig reports (localised ones included), sorted in ascending
    // byte order; duplicates are left for buildFaceList. Empty when fontconfig fails.
    // The list is kept in a per-user cache file ("$XDG_CACHE_HOME/tablewright/installed-fonts")
    // and taken from it, without loading fontconfig, while none of the configuration files,
    // font folders and environment variables it came from has changed; a cache that cannot
    // be read or written only costs the fontconfig load, never the result.
    static std::vector<std::string> enumerateFontconfigFamilies();
    // Applies the skipping rules and the English names to enumerated names, in their order.
    static std::vector<std::string> buildFaceList(const std::vector<std::string>& enumerated);
    // The English name of a well-known localised face name (exact key), or an empty text.
    static std::string englishFaceAlias(const std::string& localisedFace);

    // Tests: replaces the machine's enumeration by `enumerated` (passed through
    // buildFaceList) and forgets every remembered answer.
    static void setEnumeratedFamiliesForTesting(const std::vector<std::string>& enumerated);
    // Tests: goes back to fontconfig (enumerated again on next use), forgetting answers.
    static void resetForTesting();
    // Changes whenever the face list is replaced; lets dependent caches rebuild.
    static uint64_t generation();
    // Number of remembered answers.
    static size_t cachedAnswerCount();
};

// KSInstalledFonts::findFullNameForFontName: the caller owns the returned string.
KSRef<KSString> SystemFont_FindFullNameForFontName(const KSString* name, bool exactOnly);
// True when SystemFont_FindFullNameForFontName(name, exactOnly) finds a face.
bool SystemFont_IsFontNameExist(const KSString* name, bool exactOnly);
