// KSExcelPartFile: the open and close steps every package-part writer shares: make sure the
// part's folder exists in the work folder, open the XML writer on it, and at the end tell
// whether the whole part reached the disk.
#pragma once

#include <string>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSXMLFileWriter.h"

class KSString;

class KSExcelPartFile
{
public:
    // Opens workFolder/relativePath (relativePath like "docProps/app.xml") after creating
    // its folder, and writes the XML declaration. Never null: a writer whose file could not
    // be opened writes nothing and fails at finish().
    KSExcelPartFile(const KSString* workFolder, const char* relativePath);

    KSXMLFileWriter* writer() const { return writer_.get(); }
    const std::string& path() const { return path_; }

    // Ends every open element and closes the file. False, with *error set to a message
    // naming the file when error is given and empty, when any step failed.
    bool finish(std::string* error);

private:
    std::string path_;
    KSRef<KSXMLFileWriter> writer_;
};
