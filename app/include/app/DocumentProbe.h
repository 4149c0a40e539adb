// DocumentProbe: whether a PDF file can be read, whether it needs a password and how many
// pages it has, asked of the PDF core (Poppler) directly, without the page scanner.
//
// Neither call keeps the document open: each opens, asks and closes. Both may run on any
// thread. Passwords are handled exactly as the converter handles them (XPDFDocument): the
// text goes in as both the owner and the user password, as UTF-8 and, when it has one, in
// its Latin-1 form, which older encryption compares. A password is never stored, written
// or logged here.
#pragma once

#include <cstdint>
#include <string>

#include "app/ProbeResult.h"

class DocumentProbe
{
public:
    // Opens the file at `path` (UTF-8) with no password. Opened with the page count when the
    // core reads it; Protected when it needs a user password (error 4); Unreadable for every
    // other failure: the file cannot be opened (1), is damaged beyond repair (3), has no
    // usable page catalog (2) or cannot be read (10).
    static ProbeResult probe(const std::string& path);

    enum class PasswordOutcome
    {
        // The password opens the document.
        Accepted,
        // The core still refuses it (error 4): ask again.
        Incorrect,
        // The file cannot be opened or read at all, whatever the password.
        Unreadable,
    };
    struct PasswordCheck
    {
        PasswordOutcome outcome = PasswordOutcome::Unreadable;
        // The page count when Accepted; otherwise 0.
        int32_t pageCount = 0;
    };

    // Opens the file at `path` with `password` (UTF-8) as owner and user password: the
    // check behind the password prompt's "Finish".
    static PasswordCheck checkPassword(const std::string& path, const std::string& password);
};
