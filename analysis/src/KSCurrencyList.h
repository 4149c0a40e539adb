// KSCurrencyList: the currency symbols and codes that number recognition searches, always in
// list order, indexed by the bytes they begin and end with.
//
// Most cell texts begin and end with a digit, a sign or a bracket, which no entry begins or
// ends with: the byte index answers for them at once, and for the others only the entries
// with the right first or last byte are compared. Every search still takes the first
// matching entry in list order, so "HK$" wins over "$".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class KSArray;
class KSNumberScratch;

class KSCurrencyList
{
public:
    // A set of entries by index, for lists of up to 64 entries.
    using EntrySet = uint64_t;

    // Views of the entries of `list`, an array of KSString (borrowed: the list and its
    // strings must outlive this object). Null gives an empty list.
    explicit KSCurrencyList(const KSArray* list);

    // The entries of KSString::currencyList(), built once; any thread may read it.
    static const KSCurrencyList& shared();

    const std::vector<std::string_view>& entries() const { return entries_; }

    // Searches; empty entries never match (the shared list has none).

    // The first entry that begins or ends `text` (each entry is tried at the start, then at
    // the end); `*atStart` tells which. Null when none does.
    const std::string_view* atEitherEnd(std::string_view text, bool* atStart) const;
    // The first entry that begins `text`; null when none does.
    const std::string_view* prefixOf(std::string_view text) const;
    // The first entry of at most `maxLength` bytes that ends `text`; null when none does.
    const std::string_view* suffixOf(std::string_view text, size_t maxLength) const;
    // The first entry that occurs anywhere in `text`, and the byte where it first occurs;
    // null when none does.
    const std::string_view* firstOccurring(std::string_view text, size_t* at) const;
    // Takes every occurrence of each entry out of `text`, entry by entry in list order (a
    // removal can join the bytes around it into an occurrence of a later entry).
    void removeFrom(KSNumberScratch& text) const;

private:
    // The entries all of whose bytes are bytes of `text`: those that can occur in it.
    EntrySet within(std::string_view text) const;

    std::vector<std::string_view> entries_;
    // By byte: the entries that begin (end) with it.
    std::array<EntrySet, 256> beginsWith_{};
    std::array<EntrySet, 256> endsWith_{};
    // Lists of more than 64 entries are searched entry by entry.
    bool indexed_ = true;
};
