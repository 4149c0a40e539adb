#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSFileUtils.h"
#include "excel/KSZipPackager.h"

using namespace testsupport;

namespace
{
// A work folder as the finish step leaves it: nested parts, an empty media folder and a
// link that is not ours.
void makeParts(const ScratchFolder& scratch, const std::string& folder)
{
    createDirectories((folder + "/_rels").c_str());
    createDirectories((folder + "/xl/worksheets").c_str());
    createDirectories((folder + "/xl/media").c_str());
    writeFile(folder + "/[Content_Types].xml", "<Types/>");
    writeFile(folder + "/_rels/.rels", "<Relationships/>");
    writeFile(folder + "/xl/workbook.xml", "<workbook/>");
    // Highly compressible: stored entries keep it at full size in the archive.
    writeFile(folder + "/xl/worksheets/sheet1.xml", std::string(100000, 'a'));
    writeFile(folder + "/xl/worksheets/sheet10.xml", "<worksheet/>");
    writeFile(scratch.file("outside.txt"), "secret");
    ASSERT_EQ(symlink(scratch.file("outside.txt").c_str(), (folder + "/xl/link.xml").c_str()), 0);
}
} // namespace

TEST(KSZipPackager, archivesEveryFileStoredInNameOrder)
{
    ScratchFolder scratch;
    std::string folder = scratch.file("work");
    makeParts(scratch, folder);
    std::string output = scratch.file("book.xlsx");

    std::string error;
    ASSERT_TRUE(KSZipPackager::zipFolder(folder.c_str(), output.c_str(), &error)) << error;
    EXPECT_TRUE(error.empty());

    std::vector<ZipEntry> entries = readZip(output);
    std::vector<std::string> names;
    size_t dataSize = 0;
    for (const ZipEntry& entry : entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.method, 0) << entry.name << " is not stored";
        dataSize += entry.data.size();
    }
    // Byte order of the relative names; no folder, empty folder or link entries.
    std::vector<std::string> expected = {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                         "xl/worksheets/sheet1.xml", "xl/worksheets/sheet10.xml"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(findEntry(entries, "xl/worksheets/sheet1.xml")->data, std::string(100000, 'a'));
    EXPECT_EQ(findEntry(entries, "_rels/.rels")->data, "<Relationships/>");
    // Stored: the archive is the parts plus headers.
    struct stat info;
    ASSERT_EQ(stat(output.c_str(), &info), 0);
    EXPECT_GE(static_cast<size_t>(info.st_size), dataSize);
    EXPECT_LT(static_cast<size_t>(info.st_size), dataSize + 1000);
    // Nothing but the result beside it: the temporary archive is gone.
    EXPECT_EQ(listFolder(scratch.path()),
              (std::vector<std::string>{"book.xlsx", "outside.txt", "work"}));
}

TEST(KSZipPackager, neverReplacesWhatIsAtTheOutput)
{
    ScratchFolder scratch;
    std::string folder = scratch.file("work");
    createDirectories(folder.c_str());
    writeFile(folder + "/a.xml", "<a/>");

    // A file that appeared at the output meanwhile is kept; the archive takes the first
    // free name and says where it went.
    std::string output = scratch.file("book.xlsx");
    writeFile(output, std::string(5000, 'x'));
    std::string error;
    std::string placed;
    EXPECT_TRUE(KSZipPackager::zipFolder(folder.c_str(), output.c_str(), false, &placed, &error))
        << error;
    EXPECT_EQ(placed, scratch.file("book (2).xlsx"));
    EXPECT_EQ(readFile(output), std::string(5000, 'x'));

    // Nor is a link written through or replaced.
    std::string victim = scratch.file("victim.txt");
    writeFile(victim, "keep me");
    std::string linked = scratch.file("linked.xlsx");
    ASSERT_EQ(symlink(victim.c_str(), linked.c_str()), 0);
    EXPECT_TRUE(KSZipPackager::zipFolder(folder.c_str(), linked.c_str()));
    EXPECT_EQ(readFile(victim), "keep me");
    struct stat info;
    ASSERT_EQ(lstat(linked.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // Asked to replace, a link is not a result to replace either.
    EXPECT_FALSE(KSZipPackager::zipFolder(folder.c_str(), linked.c_str(), true, &placed, &error));
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(listFolder(scratch.path()),
              (std::vector<std::string>{"book (2).xlsx", "book.xlsx", "linked (2).xlsx",
                                        "linked.xlsx", "victim.txt", "work"}));
}

TEST(KSZipPackager, failuresNameTheFileAndLeaveNothingBehind)
{
    ScratchFolder scratch;
    std::string folder = scratch.file("work");
    createDirectories(folder.c_str());
    writeFile(folder + "/a.xml", "<a/>");
    std::string empty = scratch.file("empty");
    createDirectories((empty + "/xl/media").c_str());
    std::string occupied = scratch.file("occupied.xlsx");
    createDirectories(occupied.c_str());
    writeFile(occupied + "/keep.txt", "keep");

    struct Case
    {
        const char* what;
        std::string folder;
        std::string output;
    };
    std::vector<Case> cases = {
        {"output folder missing", folder, scratch.file("missing/book.xlsx")},
        {"replacing a folder with files", folder, occupied},
        {"no file to archive", empty, scratch.file("empty.xlsx")},
        {"work folder missing", scratch.file("nowhere"), scratch.file("nowhere.xlsx")},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string placed;
        EXPECT_FALSE(
            KSZipPackager::zipFolder(c.folder.c_str(), c.output.c_str(), true, &placed, &error))
            << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The message names the output or the folder that failed.
        EXPECT_TRUE(error.find(c.output) != std::string::npos ||
                    error.find(c.folder) != std::string::npos)
            << c.what << ": " << error;
    }
    EXPECT_EQ(listFolder(scratch.path()),
              (std::vector<std::string>{"empty", "occupied.xlsx", "work"}));
    EXPECT_EQ(listFolder(occupied), std::vector<std::string>{"keep.txt"});
}
