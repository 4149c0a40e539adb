// Keyword tests that read a style from a font name ('Arial-BoldMT', 'TimesNewRoman,Italic',
// 'CMBX10'), and TrimFontNameStyle, which strips separators and style words to leave the
// family part. Pure functions without state; thread-safe.
//
// Each test lower-cases the ASCII letters of the name and is true when the result contains
// one of the test's keywords; a null or empty name gives false.
#pragma once

#include <string>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

bool isAllCapsFontName(const KSString* name);
bool isExtraBoldFontName(const KSString* name);
bool isBoldFontName(const KSString* name);
bool isMonospaceFontName(const KSString* name);
bool isItalicFontName(const KSString* name);
bool isCondensedFontName(const KSString* name);
bool isSerifFontName(const KSString* name);

// The same tests on UTF-8 bytes.
bool isAllCapsFontName(const std::string& name);
bool isExtraBoldFontName(const std::string& name);
bool isBoldFontName(const std::string& name);
bool isMonospaceFontName(const std::string& name);
bool isItalicFontName(const std::string& name);
bool isCondensedFontName(const std::string& name);
bool isSerifFontName(const std::string& name);

// The family part of a font name: "_", "-", ",", "+", "@" become spaces, the style words
// (" Bold", " Italic", " New", " Roman", "粗体", ...) are removed case-sensitively in a fixed
// order, and white space is trimmed at both ends ('Times New Roman,Bold' gives 'Times').
// A null name gives an empty string.
KSRef<KSString> TrimFontNameStyle(const KSString* name);
std::string TrimFontNameStyle(const std::string& utf8Name);
std::u16string TrimFontNameStyle(const std::u16string& name);
