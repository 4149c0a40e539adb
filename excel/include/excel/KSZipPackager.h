// KSZipPackager: turns a work folder that holds every part of a workbook in its final
// folder structure into the .xlsx file, a ZIP archive of all files below the folder.
//
//   std::string error;
//   if (!KSZipPackager::zipFolder(workFolder, outputPath, &error)) {
//       // nothing was left at outputPath; error names the file that failed
//   }
//
// Entries are stored uncompressed, named by their path relative to the folder with "/"
// separators, and added in byte order of those names, so the same parts always give the
// same archive layout. The archive is built under a temporary name beside the output and
// given its name only when complete (KSSecureFile::placeResult): a failure never leaves a
// half-written workbook.
#pragma once

#include <string>

class KSString;

class KSZipPackager
{
public:
    // Archives every regular file below `folder` (symbolic links and empty folders give no
    // entry) into a new archive at `outputFile`, or at its first free name "name (2).xlsx",
    // ... when something stands there (which is kept). True when the
    // archive holds every file and at least one entry. On any failure (a file that cannot
    // be read or added, an output that cannot be created, no file at all) returns false,
    // removes the temporary archive, leaves the output path as it was and, when `error` is
    // given and empty, sets it to a message naming the file.
    static bool zipFolder(const KSString* folder, const KSString* outputFile,
                          std::string* error = nullptr);
    static bool zipFolder(const char* folder, const char* outputFile, std::string* error = nullptr);
    // The same, with the finished archive placed as KSSecureFile::placeResult places it:
    // at the first free name of `outputFile`, or in place of the file there when `replace`;
    // `placedAt` receives where it went.
    static bool zipFolder(const char* folder, const char* outputFile, bool replace,
                          std::string* placedAt, std::string* error);

    // Adds the file at `filePath` as one stored entry called `nameInZip` to an archive
    // opened by minizip (`archive` is its zipFile handle), with the file's modification
    // time as the entry's time; large files get ZIP64 extensions. False (with *error set)
    // when the file cannot be read or the entry cannot be written; the archive then must
    // not be used as a complete one.
    static bool addFileToZip(void* archive, const char* filePath, const char* nameInZip,
                             std::string* error = nullptr);
};
