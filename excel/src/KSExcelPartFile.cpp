/*
 * Builds a part's full path, creates its folder, opens the XML writer on it and, at finish, turns
 * a failed write into a message naming that path.
 */
#include "KSExcelPartFile.h"

#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"

KSExcelPartFile::KSExcelPartFile(const KSString* workFolder, const char* relativePath)
{
    // A null work folder, or one without a C string, gives an empty prefix, so the path starts at
    // the root: "/_rels/.rels".
    path_ = workFolder && workFolder->cString() ? workFolder->cString() : "";
    path_ += "/";
    path_ += relativePath;
    // rfind always finds at least the slash added above; for "w/docProps/app.xml" the folder made
    // is "w/docProps".
    size_t slash = path_.rfind('/');
    createDirectories(path_.substr(0, slash).c_str());
    writer_ = ksMake<KSXMLFileWriter>(path_.c_str());
    writer_->writeStartDocument();
}

bool KSExcelPartFile::finish(std::string* error)
{
    bool ok = writer_->writeEndDocument();
    if (!ok && error && error->empty()) {
        *error = "Could not write \"" + path_ + "\"";
    }
    return ok;
}
