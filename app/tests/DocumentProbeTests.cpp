#include "app/DocumentProbe.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace
{
// Fixtures: three-pages.pdf (3 pages); the same encrypted by qpdf 11:
//   user-password-aes-256.pdf         --encrypt user owner 256
//   owner-password-only.pdf           --encrypt "" owner 256
//   user-password-rc4-128-latin1.pdf  --password-mode=bytes --allow-weak-crypto
//                                     --encrypt $'p\xe4ssw\xf6rd' owner 128 --use-aes=n
std::string dataFile(const char* name)
{
    return testsupport::sourcePath(std::string("app/tests/data/") + name);
}

class DocumentProbeTest : public testing::Test
{
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) const
    {
        return testsupport::writeFile(folder_.file(name), bytes);
    }

    testsupport::ScratchFolder folder_{"probe"};
};

// A one-page file whose catalog is not a dictionary; its cross-reference table is sound, so
// there is nothing for the core to repair.
std::string badCatalogPdf()
{
    testsupport::TestPdfWriter pdf;
    return pdf.build(pdf.add("(not a catalog)"));
}

const char* const kLatin1Password = "p\xC3\xA4ssw\xC3\xB6rd"; // "pässwörd" typed as UTF-8
} // namespace

TEST_F(DocumentProbeTest, ProbeTellsOpenedProtectedAndUnreadable)
{
    const std::string plain = testsupport::readFile(dataFile("three-pages.pdf"));
    ASSERT_FALSE(plain.empty());

    struct Case
    {
        std::string path;
        ProbeOutcome outcome;
        int32_t pageCount;
    };
    const Case cases[] = {
        {dataFile("three-pages.pdf"), ProbeOutcome::Opened, 3},
        // An owner password alone restricts nothing the probe needs: no prompt.
        {dataFile("owner-password-only.pdf"), ProbeOutcome::Opened, 3},
        {dataFile("user-password-aes-256.pdf"), ProbeOutcome::Protected, 0},
        {dataFile("user-password-rc4-128-latin1.pdf"), ProbeOutcome::Protected, 0},
        {writeFile("sp\xC3\xA4t \xE6\x96\x87\xE4\xBB\xB6.pdf", plain), ProbeOutcome::Opened, 3},
        // A wrong cross-reference offset is repaired by the core; a file cut off before its
        // trailer is not.
        {writeFile("bad-xref.pdf",
                   plain.substr(0, plain.rfind("startxref")) + "startxref\n7\n%%EOF\n"),
         ProbeOutcome::Opened, 3},
        {writeFile("cut.pdf", plain.substr(0, plain.find("xref"))), ProbeOutcome::Unreadable, 0},
        {writeFile("text.pdf", "This is no PDF document at all.\n"), ProbeOutcome::Unreadable, 0},
        {writeFile("empty.pdf", ""), ProbeOutcome::Unreadable, 0},
        {folder_.file("missing.pdf"), ProbeOutcome::Unreadable, 0},
        {folder_.path(), ProbeOutcome::Unreadable, 0},
        // No password can help a file without a page catalog: it is unreadable, not
        // protected.
        {writeFile("bad-catalog.pdf", badCatalogPdf()), ProbeOutcome::Unreadable, 0},
    };
    for (const Case& c : cases) {
        ProbeResult result = DocumentProbe::probe(c.path);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(result.pageCount, c.pageCount) << c.path;
    }
}

TEST_F(DocumentProbeTest, PasswordCheckAcceptsTheUserOrOwnerPasswordInEitherForm)
{
    using Outcome = DocumentProbe::PasswordOutcome;
    struct Case
    {
        std::string path;
        std::string password;
        Outcome outcome;
        int32_t pageCount;
    };
    const Case cases[] = {
        {dataFile("user-password-aes-256.pdf"), "user", Outcome::Accepted, 3},
        {dataFile("user-password-aes-256.pdf"), "owner", Outcome::Accepted, 3},
        {dataFile("user-password-aes-256.pdf"), "User", Outcome::Incorrect, 0},
        {dataFile("user-password-aes-256.pdf"), "", Outcome::Incorrect, 0},
        {dataFile("user-password-aes-256.pdf"), " user", Outcome::Incorrect, 0},
        // RC4 compares the password's Latin-1 bytes; the UTF-8 text alone would fail.
        {dataFile("user-password-rc4-128-latin1.pdf"), kLatin1Password, Outcome::Accepted, 3},
        {dataFile("user-password-rc4-128-latin1.pdf"), "passwoerd", Outcome::Incorrect, 0},
        // A password does no harm to a file that needs none.
        {dataFile("three-pages.pdf"), "anything", Outcome::Accepted, 3},
        {writeFile("text.pdf", "no PDF"), "user", Outcome::Unreadable, 0},
        {folder_.file("missing.pdf"), "user", Outcome::Unreadable, 0},
        {writeFile("bad-catalog.pdf", badCatalogPdf()), "user", Outcome::Unreadable, 0},
    };
    for (const Case& c : cases) {
        DocumentProbe::PasswordCheck check = DocumentProbe::checkPassword(c.path, c.password);
        EXPECT_EQ(check.outcome, c.outcome) << c.path << " / " << c.password;
        EXPECT_EQ(check.pageCount, c.pageCount) << c.path << " / " << c.password;
    }
}
