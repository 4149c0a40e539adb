#pragma once

#include <cstddef>

#include <boost/any.hpp>

#include "plist/Plist.h"

namespace Plist
{

// Parses the XML property list in bytes[0, size) with pugixml and converts the first element
// inside <plist>. Throws Plist::Error on failure.
boost::any readXmlPlist(const char* bytes, size_t size, const ReadLimits& limits);

} // namespace Plist
