// Property-list bytes (XML or binary) through the reader the font catalogue uses.
// Contract: a tree or Plist::Error, nothing else; the reader's own limits bound the nesting
// and the decoded size.
#include <cstddef>
#include <cstdint>

#include "plist/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    boost::any root;
    try {
        Plist::readPlist(reinterpret_cast<const char*>(data), size, root);
    } catch (const Plist::Error&) {
        // A refusal is a result.
    }
    return 0;
}
