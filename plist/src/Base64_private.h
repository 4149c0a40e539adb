#pragma once

#include <cstddef>
#include <vector>

namespace Plist
{

// Decodes standard Base64 (RFC 4648 alphabet) in text[0, size) and appends the bytes to out.
// ASCII whitespace anywhere is skipped; trailing '=' padding is optional but, when present,
// must complete the last group. Returns false on any other character, on padding followed by
// data, or on a dangling single character; out may then hold part of the bytes.
bool decodeBase64(const char* text, size_t size, std::vector<char>& out);

} // namespace Plist
