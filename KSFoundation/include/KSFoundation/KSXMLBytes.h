// KSXMLBytes: the pieces KSXMLFileWriter lays its output out with, for writers that fill
// the writer's buffer with whole elements themselves (see
// KSXMLFileWriter::beginChildBytes): a sheet holds hundreds of thousands of cells, and
// writing each through the element calls costs more than the bytes themselves.
//
// Each piece writes into room the caller has made sure of and returns the end of what it
// wrote. putNewlineAndIndent may write up to kCopySlack bytes where it keeps fewer, so the
// room asked for includes kCopySlack once.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace KSXMLBytes
{
// Room callers add for the fixed-size copies below, which may write past what they keep.
constexpr size_t kCopySlack = 16;

// The line feed and one tab per level that start a line; deeper levels take more tabs
// from the same text.
inline constexpr char kNewlineAndTabs[] =
    "\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
constexpr size_t kMaxTabsAtOnce = sizeof(kNewlineAndTabs) - 2;

// What escaping does with each byte of text and attribute values: most bytes are kept as
// they are; four become entities; control bytes other than tab, line feed and carriage
// return are not allowed in XML 1.0 and are dropped, as are 0xFE and 0xFF, which never
// occur in UTF-8. A table, so a run of kept bytes costs one look-up per byte.
enum EscapeKind : uint8_t
{
    kKeep,
    kQuote,
    kAmpersand,
    kLessThan,
    kGreaterThan,
    kDrop,
};

// Eight bytes of text each, so an entity can be copied as one fixed-size block.
struct Entity
{
    char text[8];
    size_t length;
};

inline constexpr Entity kEntities[] = {
    {"", 0}, {"&quot;", 6}, {"&amp;", 5}, {"&lt;", 4}, {"&gt;", 4}, {"", 0},
};

constexpr std::array<uint8_t, 256> makeEscapeKinds()
{
    std::array<uint8_t, 256> kinds{};
    for (size_t byte = 0; byte < 0x20; ++byte) {
        kinds[byte] = kDrop;
    }
    kinds['\t'] = kKeep;
    kinds['\n'] = kKeep;
    kinds['\r'] = kKeep;
    kinds['"'] = kQuote;
    kinds['&'] = kAmpersand;
    kinds['<'] = kLessThan;
    kinds['>'] = kGreaterThan;
    kinds[0xFE] = kDrop;
    kinds[0xFF] = kDrop;
    return kinds;
}

inline constexpr std::array<uint8_t, 256> kEscapeKinds = makeEscapeKinds();

// Most bytes an escaped text can take: every byte an entity of six, plus the two bytes an
// entity copy may touch beyond its end.
constexpr size_t escapedRoom(size_t length)
{
    return length * 6 + 2;
}

inline char* put(char* out, const char* bytes, size_t length)
{
    std::memcpy(out, bytes, length);
    return out + length;
}

template <size_t N> char* putLiteral(char* out, const char (&text)[N])
{
    return put(out, text, N - 1);
}

// `length` bytes escaped for text or an attribute value (escapedRoom(length) of room).
inline char* putEscaped(char* out, const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t kind = kEscapeKinds[bytes[i]];
        if (kind == kKeep) {
            *out++ = static_cast<char>(bytes[i]);
        } else {
            std::memcpy(out, kEntities[kind].text, sizeof kEntities[kind].text);
            out += kEntities[kind].length;
        }
    }
    return out;
}

// A line feed and one tab per level (1 + levels bytes, plus kCopySlack of room). Shallow
// levels, the usual case, take one fixed-size copy (the bytes past the indentation are
// overwritten by what follows).
inline char* putNewlineAndIndent(char* out, size_t levels)
{
    if (levels < kCopySlack) {
        std::memcpy(out, kNewlineAndTabs, kCopySlack);
        return out + 1 + levels;
    }
    const size_t first = levels < kMaxTabsAtOnce ? levels : kMaxTabsAtOnce;
    out = put(out, kNewlineAndTabs, 1 + first);
    for (size_t left = levels - first; left > 0;) {
        const size_t chunk = left < kMaxTabsAtOnce ? left : kMaxTabsAtOnce;
        out = put(out, kNewlineAndTabs + 1, chunk);
        left -= chunk;
    }
    return out;
}

// Room a 64-bit integer's digits and sign take.
constexpr size_t kIntegerRoom = 20;

// The integer in decimal, as printf's "%d" writes it.
inline char* putInteger(char* out, int64_t value)
{
    return std::to_chars(out, out + kIntegerRoom, value).ptr;
}
} // namespace KSXMLBytes
