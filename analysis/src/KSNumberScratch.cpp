/*
 * Out-of-line parts of the scratch text: growth onto the heap, appends and assignment from views
 * that may point into its own bytes, and in-place removal and replacement. Every edit works
 * through data(), which is inline_ while heap_ is empty, with size_ counting the used bytes. The
 * replace and remove edits only compact bytes toward the front, so they never grow or move the
 * storage.
 */
#include "KSNumberScratch.h"

#include <algorithm>
#include <cstring>

void KSNumberScratch::reserve(size_t bytes)
{
    const size_t current = capacity();
    if (bytes <= current) {
        return;
    }
    // Capacity at least doubles. For example, needing 330 bytes from the 320 inline ones gives
    // 640. The string is zero-filled, and its size is the capacity.
    std::string grown(std::max(bytes, current * 2), '\0');
    // The used bytes are copied before the swap. After that, data() points into heap_ and inline_
    // is no longer used.
    std::memcpy(&grown[0], data(), size_);
    heap_.swap(grown);
}

void KSNumberScratch::appendGrowing(std::string_view text)
{
    const char* own = data();
    // A view into our own bytes must be copied first, because reserve may move them.
    if (text.data() >= own && text.data() < own + size_) {
        // A view of our own bytes would dangle when the storage moves.
        const std::string copy(text);
        reserve(size_ + copy.size());
        std::memcpy(data() + size_, copy.data(), copy.size());
        size_ += copy.size();
        return;
    }
    reserve(size_ + text.size());
    std::memcpy(data() + size_, text.data(), text.size());
    size_ += text.size();
}

void KSNumberScratch::appendRepeated(char byte, size_t count)
{
    // Reserve first, because memset writes past size_.
    reserve(size_ + count);
    std::memset(data() + size_, byte, count);
    size_ += count;
}

void KSNumberScratch::assign(std::string_view text)
{
    char* own = data();
    // A view of its own bytes cannot be longer than size_, so it fits. memmove handles the
    // overlap.
    if (!text.empty() && text.data() >= own && text.data() < own + size_) {
        std::memmove(own, text.data(), text.size());
        size_ = text.size();
        return;
    }
    // Otherwise the text lies elsewhere, so resetting the length first cannot harm it.
    size_ = 0;
    append(text);
}

bool KSNumberScratch::removeAll(std::string_view target)
{
    return replaceAll(target, std::string_view());
}

bool KSNumberScratch::replaceAll(std::string_view target, std::string_view replacement)
{
    // A target longer than the text cannot occur, so the text is left unchanged.
    if (target.empty() || target.size() > size_) {
        return false;
    }
    char* bytes = data();
    if (target.size() == 1 && replacement.size() <= 1) {
        // One byte for at most one byte: a single pass, no search.
        const char wanted = target[0];
        bool found = false;
        size_t kept = 0;
        for (size_t i = 0; i < size_; ++i) {
            if (bytes[i] != wanted) {
                bytes[kept++] = bytes[i];
                continue;
            }
            found = true;
            if (!replacement.empty()) {
                bytes[kept++] = replacement[0];
            }
        }
        size_ = kept;
        return found;
    }
    // The search reads only bytes at or after `read`, which the writes (never past `read`,
    // as the replacement is not longer than the target) have not touched yet.
    const std::string_view whole(bytes, size_);
    // Example: "ab1ab" with target "ab" and replacement "x". The first match at 0 writes "x" and
    // read becomes 2. The next match at 3 moves "1" to byte 1 and writes "x" at byte 2. The tail
    // is empty, so size_ becomes 3: "x1x".
    size_t found = whole.find(target);
    if (found == std::string_view::npos) {
        return false;
    }
    size_t read = 0;
    size_t write = 0;
    while (found != std::string_view::npos) {
        // memmove, because the gap before the match can overlap the place it moves to.
        std::memmove(bytes + write, bytes + read, found - read);
        write += found - read;
        if (!replacement.empty()) {
            std::memcpy(bytes + write, replacement.data(), replacement.size());
            write += replacement.size();
        }
        read = found + target.size();
        // The view still spans the original size_, so the search sees the unmoved bytes from read
        // onward.
        found = whole.find(target, read);
    }
    std::memmove(bytes + write, bytes + read, size_ - read);
    size_ = write + (size_ - read);
    return true;
}

// Compacts the kept bytes to the front in one pass. Unlike replaceAll, it reports nothing.
void KSNumberScratch::removeByte(char byte)
{
    char* bytes = data();
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
        if (bytes[i] != byte) {
            bytes[kept++] = bytes[i];
        }
    }
    size_ = kept;
}
