/*
 * Returns the application's settings folder as the platform configuration folder followed by the
 * two name constants, or an empty string when that folder is unknown or empty.
 */
#include "app/AppPaths.h"

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"

const char* const kCompanyName = "Kestrune";
const char* const kApplicationName = "Tablewright";

std::string applicationConfigFolder()
{
    KSAutoReleasePoolScope pool;
    KSString* base = configFolder();
    if (!base || base->length() == 0) {
        return std::string();
    }
    return base->stdString() + "/" + kCompanyName + "/" + kApplicationName;
}
