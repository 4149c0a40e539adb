// KSSecureFile: file-system calls for output that may land in a folder other users can
// write to. The work folder's name beside the output is predictable, so another user could
// plant a symbolic link there and redirect our writes; these calls never follow a link at
// the final path component and never reuse something that already exists.
#pragma once

#include <cstdio>
#include <string>

class KSSecureFile
{
public:
    // Creates the folder with mode 0700. False (with *error set) when anything already
    // exists at the path, a link included, or the creation fails.
    static bool createPrivateFolder(const char* path, std::string* error);

    // Opens the file for writing in byte mode, creating it (mode 0666 less the umask) or
    // truncating it. A symbolic link at the path makes the open fail. The caller closes
    // the stream with fclose. Null (with *error set) on failure.
    static FILE* openForWriting(const char* path, std::string* error);

    // As openForWriting, but fails when anything already exists at the path.
    static FILE* createNew(const char* path, std::string* error);

    // Closes the stream; false (with *error set) when an earlier write or the close
    // failed, so a short write on a full disk is never taken for a complete file.
    static bool closeChecked(FILE* file, const char* path, std::string* error);

    // Renames `from` to `to` only when nothing stands at `to` (never replaces a file, a
    // folder or a link). False with *error set on failure.
    static bool renamePath(const char* from, const char* to, std::string* error);

    // Puts the finished result `from` (a file or a folder) at `to`. Without `replace`, it
    // takes the first free name of `to`, `to (2)`, `to (3)`, ... at the moment of the move
    // (numberedOutputPath), so results finished at once by several processes all land;
    // with it, it takes the place of what stands at `to` if that is of the same kind (a
    // file for a file, a folder for a folder), which is then removed. `placedAt` receives
    // where the result went. False with *error set on failure; `from` is then untouched.
    static bool placeResult(const char* from, const char* to, bool replace, std::string* placedAt,
                            std::string* error);

    // "Could not <what> \"<path>\": <reason of errno>".
    static std::string describe(const char* what, const char* path, int errorNumber);
};
