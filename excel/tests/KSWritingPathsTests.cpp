// Sheet cells and shared-string runs are mostly written as whole elements in one piece;
// what does not fit goes through the XML writer's element calls. Both ways must write the
// same bytes, whatever the pages hold: a change to the layout of one that the other does
// not follow fails here.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "KSVariedPages.h"
#include "analysis/KSExcelOutputSettings.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelDocumentInfo.h"

using namespace testsupport;

namespace
{
constexpr int32_t kPages = 24;

struct Mode
{
    const char* name;
    int32_t formatStyle;
    bool merge;
    bool mergeByRow;
};

void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

class WritingPaths : public testing::TestWithParam<Mode>
{
protected:
    void SetUp() override { KSExcelDocumentInfo::install("Tablewright", "Tablewright"); }
    void TearDown() override
    {
        KSXMLFileWriter::setChildBytesEnabled(true);
        KSExcelDocumentInfo::install("", "");
    }

    // The workbook of the varied pages in this mode, its entries read back.
    std::vector<ZipEntry> writeWorkbook(const std::string& name, bool childBytes)
    {
        const Mode& mode = GetParam();
        ExcelOptions options;
        options.formatStyle = mode.formatStyle;
        options.mergeIntoOneSheet = mode.merge;
        options.mergeByRow = mode.mergeByRow;
        KSXMLFileWriter::setChildBytesEnabled(childBytes);

        const std::string path = scratch.file(name);
        auto output = ksMake<KSString>(path.c_str(), -1);
        KSExcelDocument document(output.get(), kPages, options);
        EXPECT_TRUE(document.isOK()) << document.errorMessage();
        for (int32_t index = 1; index <= kPages; ++index) {
            KSRef<KSExcelPage> page = makeVariedPage(document, index);
            if (!document.mergesIntoOneSheet()) {
                EXPECT_TRUE(document.writePage(page.get())) << document.errorMessage();
            }
            document.addConvertedPage(page.get());
            EXPECT_TRUE(document.mergeDocumentPageTempFileInOrderIfReady());
        }
        EXPECT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
        KSXMLFileWriter::setChildBytesEnabled(true);
        return readZip(path);
    }

    ScratchFolder scratch;
};
} // namespace

TEST_P(WritingPaths, WholeElementsAndElementCallsWriteTheSameBytes)
{
    const std::vector<ZipEntry> fast = writeWorkbook("fast.xlsx", true);
    const std::vector<ZipEntry> calls = writeWorkbook("calls.xlsx", false);
    ASSERT_EQ(fast.size(), calls.size());
    ASSERT_GE(fast.size(), 10u);
    for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].name, calls[i].name);
        // The document properties hold the time of writing.
        if (fast[i].name == "docProps/core.xml") {
            continue;
        }
        EXPECT_TRUE(fast[i].data == calls[i].data)
            << fast[i].name << " differs (" << fast[i].data.size() << " and "
            << calls[i].data.size() << " bytes)";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WritingPaths,
    testing::Values(Mode{"KeepFormatting", 0, false, false},
                    Mode{"RetainStructure", 1, false, false}, Mode{"Uniform", 2, false, false},
                    Mode{"MergedByRow", 0, true, true}, Mode{"MergedByColumn", 1, true, false}),
    [](const testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });
