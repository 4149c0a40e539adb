#pragma once

#include <stdexcept>
#include <string>

namespace Plist
{

// The one error type the property-list reader throws. what() holds the message that names
// the failure, e.g. "Plist: Empty plist data" or "Out of bounds getRange".
// Wrong-type access to a value read is not this error: boost::any_cast throws
// boost::bad_any_cast.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    explicit Error(const char* message) : std::runtime_error(message) {}
};

} // namespace Plist
