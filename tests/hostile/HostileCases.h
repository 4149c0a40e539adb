// The hostile cases that the converter and the command-line tests both run, and the checks
// they share: how a case must end, what the output folder may hold afterwards, and that
// no file appeared outside the folders a conversion owns.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostilePdf.h"
#include "engine/KSPageLimits.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

namespace hostile
{

namespace fs = std::filesystem;

// More blanks than a page may draw on (KSPageLimits::maxStreamBytes is 512 MB).
constexpr int64_t kBombBlanks = int64_t(600) << 20;
// The cases that decode 512 MB or deliver 2,000,000 characters before their bound stops
// them take some seconds, several times that under the sanitizers and a loaded machine.
constexpr double kSlowCaseSeconds = 240;
// A file name that a picture would take if an image name could climb out of tempMedia.
const char* const kEscapeTarget = "escaped-picture";

struct HostileCase
{
    std::string name;
    // The file's bytes; `folder` is the case's scratch folder (for names aimed at it).
    std::function<std::string(const fs::path& folder)> make;
    Outcome outcome = Outcome::Either;
    // Part of the failure message: from the converter, and from `tablewright` when it
    // words the refusal differently (empty: the same).
    std::string message;
    std::string cliMessage;
    std::string password;
    // The page time limit to convert with, in seconds (0: the default), and how long the
    // whole conversion may run before it is taken as hung (a generous bound: a bound that
    // holds is shown by the page's own message, never by the clock of a loaded machine).
    int pageSeconds = 0;
    double maxSeconds = 60;
};

inline std::string encrypted()
{
    return testsupport::readFile(
        testsupport::sourcePath("engine/tests/data/three-pages-user-password.pdf"));
}

inline std::string hugePageBoxes()
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const char* const boxes[] = {"[0 0 1e30 1e30]",
                                 "[-3.4e38 -3.4e38 3.4e38 3.4e38]",
                                 "[0 0 0 0]",
                                 "[5 5 5 900]",
                                 "[0 0 99999999999 20]",
                                 "[0 0 612 792] /Rotate 2147483647",
                                 "[0 0 612 792] /UserUnit 75000"};
    std::string kids;
    int count = 0;
    for (const char* box : boxes) {
        const int contents =
            b.addStream("", "BT /F1 10 Tf 1e30 1e30 Td (Far) Tj ET BT /F1 10 Tf 72 700 Td "
                            "(Near) Tj ET BT /F1 1e20 Tf -1e25 5 Td (Huge) Tj ET");
        const int page = b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                               " 0 R /MediaBox " + box + " /Resources << " + kFont +
                               " >> /Contents " + std::to_string(contents) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
        ++count;
    }
    b.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

inline HostileCase hostileCase(std::string name, std::function<std::string(const fs::path&)> make,
                               Outcome outcome, std::string message = std::string(),
                               std::string cliMessage = std::string(),
                               std::string password = std::string(), int pageSeconds = 0,
                               double maxSeconds = 60)
{
    HostileCase c;
    c.name = std::move(name);
    c.make = std::move(make);
    c.outcome = outcome;
    c.message = std::move(message);
    c.cliMessage = std::move(cliMessage);
    c.password = std::move(password);
    c.pageSeconds = pageSeconds;
    c.maxSeconds = maxSeconds;
    return c;
}

inline std::vector<HostileCase> cases()
{
    using P = const fs::path&;
    const std::string unreadable = "Can't read the PDF Document.";
    const std::string timedOut = "took longer than 2 seconds and was stopped.";
    const std::string tooMuch = "draws on more than 512 MB of content and was not converted.";
    return {
        hostileCase(
            "table", [](P) { return tablePdf(); }, Outcome::Converted),
        hostileCase(
            "truncated", [](P) { return truncated(tablePdf()); }, Outcome::Either),
        hostileCase(
            "bit-flipped", [](P) { return bitFlipped(tablePdf()); }, Outcome::Either),
        hostileCase(
            "xref-removed", [](P) { return xrefRemoved(tablePdf()); }, Outcome::Converted),
        hostileCase(
            "streams-cut", [](P) { return streamsCut(tablePdf()); }, Outcome::Either),
        hostileCase(
            "encrypted-no-password", [](P) { return encrypted(); }, Outcome::Refused, unreadable,
            "needs a password"),
        hostileCase(
            "encrypted-wrong-password", [](P) { return encrypted(); }, Outcome::Refused, unreadable,
            "The password is not accepted.", "wrong"),
        hostileCase(
            "encrypted-user-password", [](P) { return encrypted(); }, Outcome::Converted, "", "",
            "secret"),
        hostileCase(
            "encrypted-owner-password", [](P) { return encrypted(); }, Outcome::Converted, "", "",
            "owner-pw"),
        hostileCase(
            "encrypted-truncated", [](P) { return truncated(encrypted()); }, Outcome::Either, "",
            "", "secret"),
        hostileCase(
            "zero-pages", [](P) { return zeroPages(); }, Outcome::Refused,
            "No valid page to convert."),
        hostileCase(
            "looping-page-tree", [](P) { return loopingPageTree(); }, Outcome::Either),
        hostileCase(
            "endless-content", [](P) { return endlessContent(kBombBlanks); }, Outcome::Refused,
            tooMuch, "", "", 0, kSlowCaseSeconds),
        hostileCase(
            "font-program-bomb", [](P) { return fontFileBomb(kBombBlanks); }, Outcome::Refused,
            tooMuch, "", "", 0, kSlowCaseSeconds),
        hostileCase(
            "ten-thousand-empty-pages", [](P) { return pages(10000, [](int) { return ""; }); },
            Outcome::Converted, "", "", "", 0, 600),
        hostileCase(
            "huge-page-boxes", [](P) { return hugePageBoxes(); }, Outcome::Converted),
        hostileCase(
            "form-nesting-1000-deep", [](P) { return formTree(1000, 1); }, Outcome::Converted),
        hostileCase(
            "form-tree-doubling-64-deep", [](P) { return formTree(64, 2); }, Outcome::Refused,
            "Page 1 " + timedOut, "", "", 2),
        hostileCase(
            "soft-mask-drawing-itself", [](P) { return softMaskRecursion(); }, Outcome::Refused,
            "Page 1 " + timedOut, "", "", 2),
        hostileCase(
            "type3-glyph-drawing-its-font", [](P) { return type3Recursion(); }, Outcome::Converted),
        hostileCase(
            "hostile-image-names",
            [](P folder) {
                return hostileImageNames(escapingName((folder / kEscapeTarget).string()));
            },
            Outcome::Converted),
        hostileCase(
            "too-many-runs", [](P) { return manyRuns(1050, 100); }, Outcome::Refused,
            "holds more than 100000 pieces of text and was stopped.", "", "", 0, kSlowCaseSeconds),
        hostileCase(
            "too-many-glyphs", [](P) { return glyphFlood(2100000); }, Outcome::Refused,
            "shows more than 2000000 characters and was stopped.", "", "", 0, kSlowCaseSeconds),
    };
}

// "ten-thousand-empty-pages" as a test name: letters and digits only.
inline std::string testName(const std::string& name)
{
    std::string out;
    bool upper = true;
    for (char c : name) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// The folder of this test program's files, removed when the program ends.
inline fs::path scratchRoot()
{
    static const testsupport::ScratchFolder root("hostile");
    return root.path();
}

// A fresh folder for one case of this test program.
inline fs::path scratch(const std::string& name)
{
    const fs::path folder = scratchRoot() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline std::string writeCase(const fs::path& folder, const HostileCase& c)
{
    return testsupport::writeFile((folder / (c.name + ".pdf")).string(), c.make(folder));
}

inline KSPageLimits limitsFor(const HostileCase& c)
{
    KSPageLimits limits;
    if (c.pageSeconds > 0) {
        limits.maxSeconds = c.pageSeconds;
    }
    return limits;
}

inline void expectOutcome(const HostileCase& c, bool success, const std::string& message,
                          bool fromCli = false)
{
    switch (c.outcome) {
    case Outcome::Converted:
        EXPECT_TRUE(success) << message;
        break;
    case Outcome::Refused: {
        EXPECT_FALSE(success);
        const std::string& expected = fromCli && !c.cliMessage.empty() ? c.cliMessage : c.message;
        EXPECT_NE(message.find(expected), std::string::npos)
            << "message: " << message << "\nexpected to hold: " << expected;
        break;
    }
    case Outcome::Either:
        if (!success) {
            EXPECT_FALSE(message.empty());
        }
        break;
    }
}

inline std::set<std::string> entries(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline bool isZip(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// No file named after the escape target anywhere in the case's folder or its parent.
inline void expectNothingEscaped(const fs::path& folder)
{
    std::error_code error;
    for (const fs::path& base : {folder, folder.parent_path()}) {
        for (const auto& entry : fs::directory_iterator(base, error)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(kEscapeTarget), std::string::npos) << entry.path();
        }
    }
}

} // namespace hostile
