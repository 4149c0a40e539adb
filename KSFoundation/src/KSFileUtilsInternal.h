// Folder lookups as plain std::string, for code that must not create KSObjects (the
// diagnostic log runs inside autorelease-pool bookkeeping).
#pragma once

#include <string>

// The user's home folder: $HOME, else the password database's entry, else "/".
std::string ksHomeFolderPath();
// As configFolder() and documentsFolder() in KSFileUtils.h.
std::string ksConfigFolderPath();
std::string ksDocumentsFolderPath();
