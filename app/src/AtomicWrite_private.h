// Replacing a small file so that nobody ever sees it half written.
#pragma once

#include <string>

// Replaces the content of the file at `path` with `bytes`. The bytes go to a new file in the
// same folder, are flushed to the disk, and that file is then renamed over `path`: a reader,
// a crash or a full disk leaves the old content or the new one, never a mixture. The old
// file's permission bits are kept; a new file gets 0666 less the umask. A symbolic link at
// `path` is followed and its target replaced. The folder must exist. Returns false on any
// failure; the file at `path` is then unchanged and no temporary file is left behind.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// The whole content of the file at `path` in `bytes`. False when it cannot be opened or
// read; `exists` (when given) tells whether anything is at the path at all.
bool readWholeFile(const std::string& path, std::string& bytes, bool* exists = nullptr);
