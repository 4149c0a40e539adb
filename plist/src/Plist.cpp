#include "plist/Plist.h"

#include <cstring>

#include "BinaryPlistReader_private.h"
#include "XmlPlistReader_private.h"

namespace Plist
{

void readPlist(const char* bytes, size_t size, boost::any& out)
{
    readPlist(bytes, size, out, ReadLimits());
}

void readPlist(const char* bytes, size_t size, boost::any& out, const ReadLimits& limits)
{
    if (bytes == nullptr || size == 0) {
        throw Error("Plist: Empty plist data");
    }
    // Decoded into a value of our own so that a failure leaves out untouched.
    boost::any value;
    static const char kBinaryMagic[] = "bplist00";
    if (size >= 8 && std::memcmp(bytes, kBinaryMagic, 8) == 0) {
        value = readBinaryPlist(reinterpret_cast<const unsigned char*>(bytes), size, limits);
    } else {
        value = readXmlPlist(bytes, size, limits);
    }
    out.swap(value);
}

} // namespace Plist
