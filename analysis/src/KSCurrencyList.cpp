/*
 * Looks currency entries up in texts: the constructor keeps one view per list entry over the
 * list's string bytes, and for lists of at most 64 entries also indexes them by first and last
 * byte, one bit per entry. Each query narrows the candidates with these bit sets and tests them in
 * ascending entry order, so it returns the same entry as a scan of the whole list in list order
 * would. Longer lists are scanned entry by entry. The views point into the list's strings, so
 * those strings must outlive the instance.
 */
#include "KSCurrencyList.h"

#include <bitset>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "KSNumberScratch.h"

namespace
{
// One bit per entry in an entry set; a list longer than this gets no index.
constexpr size_t kIndexedEntries = 64;

size_t byteIndex(char byte)
{
    return static_cast<unsigned char>(byte);
}

// Index of the lowest entry of a non-empty set, and the set without it.
size_t takeLowest(KSCurrencyList::EntrySet& set)
{
    // Example: set 0b10100 returns 2 and leaves 0b10000, so candidates come out lowest index, that
    // is earliest list position, first.
    const size_t index = size_t(__builtin_ctzll(set));
    set &= set - 1;
    return index;
}
} // namespace

KSCurrencyList::KSCurrencyList(const KSArray* list)
{
    const int32_t count = list ? list->count() : 0;
    entries_.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const KSString* entry = list->objectAtIndexAs<KSString>(i);
        std::string_view bytes;
        // A missing or empty string stays an empty view, keeping entry indices equal to list
        // positions; empty entries never match any query.
        if (entry && entry->length() > 0 && entry->cString()) {
            bytes = std::string_view(entry->cString(), size_t(entry->length()));
        }
        entries_.push_back(bytes);
    }
    indexed_ = entries_.size() <= kIndexedEntries;
    if (!indexed_) {
        return;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].empty()) {
            // beginsWith_[b] ends up holding bit i for every entry i whose first byte is b;
            // endsWith_ does the same for last bytes.
            beginsWith_[byteIndex(entries_[i].front())] |= EntrySet(1) << i;
            endsWith_[byteIndex(entries_[i].back())] |= EntrySet(1) << i;
        }
    }
}

// Built once, on the first call, from KSString::currencyList(); C++ makes this initialisation run
// once even when threads race.
const KSCurrencyList& KSCurrencyList::shared()
{
    // The shared list is never released, so the views stay valid for the whole process.
    static const KSCurrencyList list(KSString::currencyList());
    return list;
}

const std::string_view* KSCurrencyList::atEitherEnd(std::string_view text, bool* atStart) const
{
    if (text.empty()) {
        return nullptr;
    }
    // The prefix test comes before the suffix test, so an entry that is both reports *atStart as
    // true; *atStart is left untouched when nothing matches.
    auto matches = [&](const std::string_view& entry) {
        if (entry.empty() || entry.size() > text.size()) {
            return false;
        }
        if (text.compare(0, entry.size(), entry) == 0) {
            *atStart = true;
            return true;
        }
        if (text.compare(text.size() - entry.size(), entry.size(), entry) == 0) {
            *atStart = false;
            return true;
        }
        return false;
    };
    if (!indexed_) {
        for (const std::string_view& entry : entries_) {
            if (matches(entry)) {
                return &entry;
            }
        }
        return nullptr;
    }
    // An entry can match only if its first byte is the text's first byte or its last byte is the
    // text's last byte, so the union of the two sets holds every possible match.
    for (EntrySet candidates =
             beginsWith_[byteIndex(text.front())] | endsWith_[byteIndex(text.back())];
         candidates != 0;) {
        const std::string_view& entry = entries_[takeLowest(candidates)];
        if (matches(entry)) {
            return &entry;
        }
    }
    return nullptr;
}

KSCurrencyList::EntrySet KSCurrencyList::within(std::string_view text) const
{
    // The result may hold entries that do not occur: for "12 USD", entry "SEK" starts with a
    // present 'S' but is dropped because 'E' is absent, while "USD" stays.
    std::bitset<256> present;
    EntrySet found = 0;
    for (char byte : text) {
        present.set(byteIndex(byte));
        found |= beginsWith_[byteIndex(byte)];
    }
    // Every byte of an entry that occurs is a byte of the text.
    for (EntrySet candidates = found; candidates != 0;) {
        const size_t index = takeLowest(candidates);
        for (char byte : entries_[index]) {
            if (!present[byteIndex(byte)]) {
                found &= ~(EntrySet(1) << index);
                break;
            }
        }
    }
    return found;
}

const std::string_view* KSCurrencyList::prefixOf(std::string_view text) const
{
    if (text.empty()) {
        return nullptr;
    }
    auto matches = [&](const std::string_view& entry) {
        return !entry.empty() && entry.size() <= text.size() &&
               text.compare(0, entry.size(), entry) == 0;
    };
    if (!indexed_) {
        for (const std::string_view& entry : entries_) {
            if (matches(entry)) {
                return &entry;
            }
        }
        return nullptr;
    }
    // Only entries starting with the text's first byte can be prefixes; the first of them in list
    // order that matches is returned.
    for (EntrySet candidates = beginsWith_[byteIndex(text.front())]; candidates != 0;) {
        const std::string_view& entry = entries_[takeLowest(candidates)];
        if (matches(entry)) {
            return &entry;
        }
    }
    return nullptr;
}

const std::string_view* KSCurrencyList::suffixOf(std::string_view text, size_t maxLength) const
{
    if (text.empty()) {
        return nullptr;
    }
    // Entries longer than maxLength are skipped even when the text ends with them.
    auto matches = [&](const std::string_view& entry) {
        return !entry.empty() && entry.size() <= maxLength && entry.size() <= text.size() &&
               text.compare(text.size() - entry.size(), entry.size(), entry) == 0;
    };
    if (!indexed_) {
        for (const std::string_view& entry : entries_) {
            if (matches(entry)) {
                return &entry;
            }
        }
        return nullptr;
    }
    for (EntrySet candidates = endsWith_[byteIndex(text.back())]; candidates != 0;) {
        const std::string_view& entry = entries_[takeLowest(candidates)];
        if (matches(entry)) {
            return &entry;
        }
    }
    return nullptr;
}

const std::string_view* KSCurrencyList::firstOccurring(std::string_view text, size_t* at) const
{
    // The result is the earliest entry in list order that occurs anywhere, not the leftmost
    // occurrence in the text; *at is where that entry first occurs and is left untouched when none
    // does.
    auto occurrence = [&](const std::string_view& entry) {
        return entry.empty() ? std::string_view::npos : text.find(entry);
    };
    if (!indexed_) {
        for (const std::string_view& entry : entries_) {
            const size_t found = occurrence(entry);
            if (found != std::string_view::npos) {
                *at = found;
                return &entry;
            }
        }
        return nullptr;
    }
    // within gives a superset of the occurring entries, so find still confirms each one.
    for (EntrySet candidates = within(text); candidates != 0;) {
        const std::string_view& entry = entries_[takeLowest(candidates)];
        const size_t found = occurrence(entry);
        if (found != std::string_view::npos) {
            *at = found;
            return &entry;
        }
    }
    return nullptr;
}

void KSCurrencyList::removeFrom(KSNumberScratch& text) const
{
    if (!indexed_) {
        for (const std::string_view& entry : entries_) {
            text.removeAll(entry);
        }
        return;
    }
    // Removals only take bytes away, so the entries that could occur in the text at the
    // start include every entry that can occur in it later on.
    for (EntrySet candidates = within(text.view()); candidates != 0;) {
        // Entries are removed in list order, so an earlier entry takes its bytes before any later
        // entry that overlaps it.
        text.removeAll(entries_[takeLowest(candidates)]);
    }
}
