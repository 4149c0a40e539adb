// File-system helpers of the conversion core: opening files by UTF-8 path, existence tests,
// creating and removing folder trees, choosing a free output name, locating resources next
// to the executable, random names, and the user's documents and configuration folders.
//
// Paths are UTF-8 and go to the operating system unchanged. Only '/' separates path
// components; '\' is an ordinary file-name character. None of these functions throws:
// failure is reported by the result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class KSString;

// Opens the file at the UTF-8 path with the C library (mode as for fopen, e.g. "wb").
// Returns a stream the caller closes with fclose, or null when either argument is null,
// the path is empty, or the open fails.
FILE* openFileUTF8(const char* path, const char* mode);

// True when something accessible exists at the path (symbolic links are followed, so a
// dangling link is not accessible); false for a null or empty path. When it exists and
// isFolder is given, *isFolder tells whether it is a folder.
bool fileExists(const char* path, bool* isFolder = nullptr);
bool fileExists(const KSString* path, bool* isFolder = nullptr);

// Creates every missing folder along the path, parents first (like `mkdir -p`). True when
// the path is a folder afterwards; false for a null or empty path, when a creation fails,
// or when something that is not a folder stands in the way.
bool createDirectories(const char* path);

// True when the path already is a folder; otherwise createDirectories(path).
bool ensureDirectory(const char* path);
bool ensureDirectory(const KSString* path);

// Removes whatever is at the path: a file or symbolic link is deleted, a folder is removed
// with everything below it. Symbolic links are never followed: a link inside the tree, or
// the path itself when it is a link, is removed as a link and its target is left alone.
// True when nothing exists at the path afterwards (also when nothing existed); false when
// anything could not be removed (what could be removed is gone) or the path is null/empty.
bool removePath(const char* path);

// A path at which nothing exists yet (not even a dangling link), autoreleased. The path
// itself when it is free; otherwise "base (n).ext" for n = 2, 3, ..., or "basen" when the
// file name has no extension. After 99,999,999 taken names the last candidate is
// returned. Null for a null path.
KSString* uniqueOutputPath(const KSString* path);
KSString* uniqueOutputPath(const char* path);

// The n-th name uniqueOutputPath tries for `path`: the path itself for n = 1, then
// "base (n).ext", or "basen" when the file name has no extension.
std::string numberedOutputPath(const std::string& path, int32_t n);

// The folder of the running executable followed by `relative` unchanged, e.g.
// pathNextToExecutable("/Resources.bundle/KSDUD2Erizu.bundle/theme1.xml"). Autoreleased;
// null when the executable's path cannot be read or relative is null.
KSString* pathNextToExecutable(const char* relative);

// Fills buffer[0..length-1] with characters drawn uniformly from
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" and writes a NUL at buffer[length], so the buffer
// needs length + 1 bytes. Does nothing for a null buffer or a length below 1. Each thread
// has its own generator, seeded from the system's random device.
void randomText(char* buffer, int32_t length);

// The user's documents folder, autoreleased: $XDG_DOCUMENTS_DIR when it is an absolute
// path, else XDG_DOCUMENTS_DIR from user-dirs.dirs in configFolder(), else ~/Documents.
KSString* documentsFolder();

// The user's configuration folder, autoreleased: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config.
KSString* configFolder();
