#pragma once

#include <cstddef>

#include <boost/any.hpp>

#include "plist/Plist.h"

namespace Plist
{

// Decodes the binary ("bplist00") property list in bytes[0, size), header included.
// Every offset, size and count is checked against the buffer; reference cycles, deep
// nesting and expansion beyond the limits throw Plist::Error.
boost::any readBinaryPlist(const unsigned char* bytes, size_t size, const ReadLimits& limits);

} // namespace Plist
