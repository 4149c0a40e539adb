// KSNumberScratch: a short text built and edited in place, for number recognition.
//
// Cell texts are short (recognition stops at 48 characters), so the bytes live in the
// object itself and recognising a cell allocates nothing; a longer text, which only the
// classification calls can be given, moves to the heap transparently. Not copyable: keep
// it on the stack of the call that fills it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class KSNumberScratch
{
public:
    KSNumberScratch() = default;
    explicit KSNumberScratch(std::string_view text) { append(text); }
    KSNumberScratch(const KSNumberScratch&) = delete;
    KSNumberScratch& operator=(const KSNumberScratch&) = delete;

    // The bytes so far; valid until the next change.
    std::string_view view() const { return std::string_view(data(), size_); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void clear() { size_ = 0; }
    void append(std::string_view text)
    {
        // Bytes that fit need no check for a view of our own bytes: nothing moves.
        if (size_ + text.size() <= capacity()) {
            if (!text.empty()) {
                std::memcpy(data() + size_, text.data(), text.size());
                size_ += text.size();
            }
            return;
        }
        appendGrowing(text);
    }
    void append(char byte)
    {
        if (size_ < capacity()) {
            data()[size_++] = byte;
            return;
        }
        appendGrowing(std::string_view(&byte, 1));
    }
    // `count` copies of the byte.
    void appendRepeated(char byte, size_t count);
    // Replaces the text by `text`, which may be a view of this scratch's own bytes.
    void assign(std::string_view text);

    // Every occurrence of `target`, found left to right without overlaps, taken out; an
    // empty target changes nothing. Returns true when something was taken out.
    bool removeAll(std::string_view target);
    // Every occurrence of `target` (left to right, without overlaps) replaced by
    // `replacement`, which must not be longer than the target nor a view of this scratch;
    // an empty target changes nothing. Returns true when something was replaced.
    bool replaceAll(std::string_view target, std::string_view replacement);
    // Every byte equal to `byte` taken out.
    void removeByte(char byte);

private:
    // Room for any text recognition reads: 48 characters of at most 6 bytes, with margin.
    static constexpr size_t kInlineBytes = 320;

    const char* data() const { return heap_.empty() ? inline_ : heap_.data(); }
    char* data() { return heap_.empty() ? inline_ : &heap_[0]; }
    size_t capacity() const { return heap_.empty() ? kInlineBytes : heap_.size(); }
    void reserve(size_t bytes);
    void appendGrowing(std::string_view text);

    char inline_[kInlineBytes];
    // Used once the text outgrows inline_; sized to the capacity, never empty then.
    std::string heap_;
    size_t size_ = 0;
};
