// XPDFFontBook: the font catalogue ("FontBook.plist") and the substitute table
// ("FontBook_Replace.plist"), both compiled into the program.
//
// The catalogue maps a family name to its faces, each with a "Full name", a "Word name" and
// a "PostScript name"; the substitute table maps a substitute family to the names of fonts
// it replaces. Both are parsed once per process, on first use, under a once-only guard and
// are read-only afterwards, so lookups are thread-safe. A table that does not parse counts
// as empty: its lookups answer null.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class XPDFFontBook
{
public:
    struct Face
    {
        std::string fullName;
        std::string wordName;
        std::string postScriptName;
    };
    struct Family
    {
        std::string name;
        std::vector<Face> faces; // ascending byte order of the PostScript names (keys)
    };
    struct Substitute
    {
        std::string family;
        std::vector<std::string> replaces; // in stored order
    };

    // The compiled-in catalogue, families in ascending byte order of their names.
    static const std::vector<Family>& catalogue();
    // The compiled-in substitute table, families in ascending byte order.
    static const std::vector<Substitute>& substitutes();

    // Builds the tables from property-list bytes (for tests); an unreadable list or one of
    // the wrong shape gives an empty table.
    static std::vector<Family> parseCatalogue(const char* bytes, size_t size);
    // parseCatalogue through the general property-list reader alone. parseCatalogue reads
    // plain lists (such as the compiled-in one) directly, which gives the same table.
    static std::vector<Family> parseCatalogueWithPlistReader(const char* bytes, size_t size);
    static std::vector<Substitute> parseSubstitutes(const char* bytes, size_t size);

    // The lookups over given tables (the free functions below use the compiled-in ones).
    static KSRef<KSString> findStandardName(const std::vector<Family>& catalogue,
                                            const KSString* name);
    static KSRef<KSString> findSubstitute(const std::vector<Substitute>& substitutes,
                                          const KSString* name);
};

// The standard name of a font: the "Full name" of the first catalogue face whose
// "Full name", "Word name" or "PostScript name" equals `name` exactly. Null for a missing
// name, one of fewer than 2 characters, one containing "null" in any case, or no match.
KSRef<KSString> FontBook_FindReplaceNameByFontName(const KSString* name);

// The substitute family whose list holds an entry that matches `name` loosely (after
// separators and style words are stripped and case is folded, either text contains the
// other). Null for a missing or empty name, one containing "null", or no match.
KSRef<KSString> FontBookReplace_FindReplaceNameByFontName(const KSString* name);
