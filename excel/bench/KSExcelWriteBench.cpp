// Benchmark: writes a workbook of 1,000 sheets of 50 x 10 cells and prints how fast the
// parts reach the disk, next to a plain copy of the archive's bytes and next to the same
// file-system work done with plain writes (every part a file, then all of them copied into
// one file, then removed), so the figures show whether writing is bound by the disk and
// file system or by our code.
//
//   excel_bench [output folder] [sheets] [options]
//
//   --keep            leave the result at the printed path (for compare-parts.sh)
//   --varied          pages full of the cases the writers treat specially (escaped and
//                     dropped bytes, runs apart and together, bold and italic, blank runs,
//                     merged ranges, cells without value or style, wide columns), so two
//                     builds' outputs can be compared byte for byte on more than plain text
//   --format-style=N  install Excel options with format style N (0, 1 or 2)
//   --merge=row|column  all pages into one sheet
//   --csv             CSV sheets instead of a workbook
//   --build-first     build every page before writing any (the writers then read pages
//                     that have left the processor's caches) instead of writing each page
//                     as soon as it is built, as the exporter does
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <unzip.h>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSVariedPages.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelSharedStrings.h"

namespace
{
constexpr int32_t kRows = 50;
constexpr int32_t kColumns = 10;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process so far, user and system: on a machine shared with other
// work the wall clock measures the neighbours too, this only our own work.
struct CPUTime
{
    double user = 0;
    double system = 0;

    static CPUTime now()
    {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        return CPUTime{seconds(usage.ru_utime), seconds(usage.ru_stime)};
    }
    CPUTime since(const CPUTime& start) const
    {
        return CPUTime{user - start.user, system - start.system};
    }
    double total() const { return user + system; }
};

// A laid-out page as sheet assembly leaves it: every other cell a number.
KSRef<KSExcelPage> makePage(KSExcelDocument& document, int32_t index)
{
    auto page = ksMake<KSExcelPage>(index, document.workFolder());
    auto font = ksMake<KSString>("Arial", -1);
    auto black = ksMake<KSColor>(0.0f, 0.0f, 0.0f);
    std::vector<KSRef<KSExcelColumn>> columns;
    for (int32_t c = 1; c <= kColumns; ++c) {
        auto column = ksMake<KSExcelColumn>();
        column->setNumber(c);
        column->setFrame(KSRect{{0, 0}, {60, 0}});
        page->columns()->addObject(column.get());
        columns.push_back(column);
    }
    for (int32_t r = 1; r <= kRows; ++r) {
        auto row = ksMake<KSExcelRow>();
        row->setNumber(r);
        row->setFrame(KSRect{{0, 0}, {0, 14}});
        for (int32_t c = 1; c <= kColumns; ++c) {
            auto item = ksMake<KSExcelStringItem>();
            item->setRow(r);
            item->setColumn(c);
            auto run = ksMake<KSExcelRunText>();
            auto text = KSRef<KSString>::adopt(
                (c % 2) ? KSString::newWithFormat("Item %d-%d of page %d", r, c, index)
                        : KSString::newWithFormat("%d.%02d", r * 1000 + c, index % 100));
            run->setText(text.get());
            run->property()->setFontName(font.get());
            run->property()->setColor(black.get());
            item->runs()->addObject(run.get());
            auto cell = ksMake<KSExcelCell>();
            cell->setStringItem(item.get());
            if (c % 2) {
                cell->setStyleIndex(document.textCellStyle(item.get(), "left"));
                auto value = KSRef<KSString>::adopt(KSString::newWithFormat(
                    "%d", document.sharedStrings()->addStringItem(item.get())));
                cell->setValue(value.get());
            } else {
                cell->setType("n");
                cell->setValue(text.get());
            }
            row->cells()->addObject(cell.get());
            columns[static_cast<size_t>(c - 1)]->cells()->addObject(cell.get());
        }
        page->rows()->addObject(row.get());
    }
    return page;
}

// Total size of the regular files below a folder (a CSV result).
double folderBytes(const std::string& folder)
{
    double total = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            std::string path = folder + "/" + entry->d_name;
            struct stat info;
            if (stat(path.c_str(), &info) == 0) {
                total += S_ISDIR(info.st_mode) ? folderBytes(path) : double(info.st_size);
            }
        }
        closedir(dir);
    }
    return total;
}

// Copies the file with plain reads and writes of 1 MiB: the disk's own pace.
bool plainCopy(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buffer(1 << 20);
    size_t got;
    while (ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        ok = std::fwrite(buffer.data(), 1, got, out) == got;
    }
    if (in) {
        std::fclose(in);
    }
    if (out) {
        ok = std::fclose(out) == 0 && ok;
    }
    return ok;
}

// One part of a written archive: its name and bytes.
struct Part
{
    std::string name;
    std::vector<char> bytes;
};

// Reads every entry of the archive back, in archive order.
bool readArchive(const std::string& path, std::vector<Part>& parts)
{
    unzFile archive = unzOpen64(path.c_str());
    if (!archive) {
        return false;
    }
    bool ok = unzGoToFirstFile(archive) == UNZ_OK;
    while (ok) {
        unz_file_info64 info;
        char name[1024];
        ok = unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) ==
                 UNZ_OK &&
             unzOpenCurrentFile(archive) == UNZ_OK;
        if (!ok) {
            break;
        }
        Part part{name, std::vector<char>(info.uncompressed_size)};
        const int got = part.bytes.empty() ? 0
                                           : unzReadCurrentFile(archive, part.bytes.data(),
                                                                unsigned(part.bytes.size()));
        ok = unzCloseCurrentFile(archive) == UNZ_OK && got == int(part.bytes.size());
        parts.push_back(std::move(part));
        const int next = unzGoToNextFile(archive);
        if (next == UNZ_END_OF_LIST_OF_FILE) {
            break;
        }
        ok = ok && next == UNZ_OK;
    }
    unzClose(archive);
    return ok;
}

bool writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

// What the file system has to do for a workbook whatever writes it: every part created as
// a file of its own (written in pieces of 64 KiB, as the XML writer hands them over), all
// of them read back in pieces of 16 KiB and written into one file, and the part files
// removed. Plain reads and writes, no formatting and no archive library: the floor under
// writing a workbook through a folder of parts.
bool sameFileSystemWork(const std::string& folder, const std::vector<Part>& parts)
{
    const std::string root = folder + "/.plain-writes-" + std::to_string(getpid());
    const std::string joined = folder + "/plain-writes-" + std::to_string(getpid()) + ".bin";
    bool ok = ::mkdir(root.c_str(), 0700) == 0;
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        const std::string path = root + "/" + parts[i].name;
        // The parent folders, as the writers make them.
        for (size_t slash = path.find('/', root.size() + 1); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            ::mkdir(path.substr(0, slash).c_str(), 0700);
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ok = fd >= 0;
        const std::vector<char>& bytes = parts[i].bytes;
        for (size_t at = 0; ok && at < bytes.size(); at += 65536) {
            ok = writeAll(fd, bytes.data() + at, std::min<size_t>(65536, bytes.size() - at));
        }
        ok = fd >= 0 && ::close(fd) == 0 && ok;
    }
    FILE* out = ok ? std::fopen(joined.c_str(), "wb") : nullptr;
    ok = ok && out;
    std::vector<char> chunk(16384);
    for (size_t i = 0; ok && i < parts.size(); ++i) {
        const int fd = ::open((root + "/" + parts[i].name).c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0;
        ssize_t got;
        while (ok && (got = ::read(fd, chunk.data(), chunk.size())) > 0) {
            ok = std::fwrite(chunk.data(), 1, size_t(got), out) == size_t(got);
        }
        ok = fd >= 0 && ::close(fd) == 0 && ok;
    }
    if (out) {
        ok = std::fclose(out) == 0 && ok;
    }
    ok = removePath(root.c_str()) && ok;
    // Not part of the work: the archive stays where a workbook would.
    ::unlink(joined.c_str());
    return ok;
}

struct Timing
{
    double seconds = 0;
    CPUTime cpu;
    bool ok = false;
};

template <typename Work> Timing timed(Work work)
{
    Timing timing;
    auto start = Clock::now();
    const CPUTime cpuStart = CPUTime::now();
    timing.ok = work();
    timing.seconds = secondsSince(start);
    timing.cpu = CPUTime::now().since(cpuStart);
    return timing;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    bool keep = false;
    bool varied = false;
    bool csv = false;
    bool interleave = true;
    ExcelOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--keep") {
            keep = true;
        } else if (argument == "--varied") {
            varied = true;
        } else if (argument == "--csv") {
            csv = true;
        } else if (argument == "--build-first") {
            interleave = false;
        } else if (argument.rfind("--format-style=", 0) == 0) {
            options.formatStyle = std::atoi(argument.c_str() + 15);
        } else if (argument == "--merge=row" || argument == "--merge=column") {
            options.mergeIntoOneSheet = true;
            options.mergeByRow = argument == "--merge=row";
        } else if (argument.rfind("--", 0) == 0) {
            std::fprintf(stderr, "unknown option %s\n", argument.c_str());
            return 2;
        } else {
            positional.push_back(argument);
        }
    }
    std::string folder = positional.size() > 0 ? positional[0] : "/tmp";
    int32_t sheets = positional.size() > 1 ? std::atoi(positional[1].c_str()) : 1000;
    KSAutoReleasePoolScope pool;
    KSExcelDocumentInfo::install("Tablewright", "Tablewright");
    std::string output =
        folder + "/tablewright-bench-" + std::to_string(getpid()) + (csv ? ".csv" : ".xlsx");
    auto outputPath = ksMake<KSString>(output.c_str(), -1);

    KSExcelDocument document(outputPath.get(), sheets, options);
    if (!document.isOK()) {
        std::fprintf(stderr, "%s\n", document.errorMessage().c_str());
        return 1;
    }
    // What the exporter does once a page is laid out; the page model's own teardown is
    // timed apart, as it is not the writers' work.
    double buildSeconds = 0;
    double sheetSeconds = 0;
    CPUTime sheetCPU;
    double releaseSeconds = 0;
    double releaseCPU = 0;
    auto writeOnePage = [&](KSRef<KSExcelPage>& page) {
        auto start = Clock::now();
        const CPUTime cpuStart = CPUTime::now();
        if (!document.mergesIntoOneSheet()) {
            document.writePage(page.get());
        }
        document.addConvertedPage(page.get());
        document.mergeDocumentPageTempFileInOrderIfReady();
        sheetSeconds += secondsSince(start);
        const CPUTime used = CPUTime::now().since(cpuStart);
        sheetCPU.user += used.user;
        sheetCPU.system += used.system;
        auto releaseStart = Clock::now();
        const CPUTime releaseCPUStart = CPUTime::now();
        page.reset();
        releaseSeconds += secondsSince(releaseStart);
        releaseCPU += CPUTime::now().since(releaseCPUStart).total();
    };
    auto buildPage = [&](int32_t index) {
        auto start = Clock::now();
        KSRef<KSExcelPage> page =
            varied ? makeVariedPage(document, index) : makePage(document, index);
        buildSeconds += secondsSince(start);
        return page;
    };
    if (interleave) {
        // Each page written as soon as it is built, while its objects are still in the
        // processor's caches, as a worker writes the page it has just laid out.
        for (int32_t index = 1; index <= sheets; ++index) {
            KSRef<KSExcelPage> page = buildPage(index);
            writeOnePage(page);
        }
    } else {
        // Every page built first: the writers then read pages that have left the caches.
        std::vector<KSRef<KSExcelPage>> pages;
        for (int32_t index = 1; index <= sheets; ++index) {
            pages.push_back(buildPage(index));
        }
        for (KSRef<KSExcelPage>& page : pages) {
            writeOnePage(page);
        }
    }
    // The finish step: the remaining parts, the archive, the work folder removed.
    auto finishStart = Clock::now();
    const CPUTime finishCPUStart = CPUTime::now();
    bool ok = document.packetZipFileIfNeed();
    const double finishSeconds = secondsSince(finishStart);
    const CPUTime finishCPU = CPUTime::now().since(finishCPUStart);
    const double writeSeconds = sheetSeconds + finishSeconds;
    if (!ok) {
        std::fprintf(stderr, "%s\n", document.errorMessage().c_str());
        return 1;
    }

    double megabytes;
    std::vector<Part> parts;
    if (csv) {
        megabytes = folderBytes(output) / (1024.0 * 1024.0);
    } else {
        struct stat info;
        stat(output.c_str(), &info);
        megabytes = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
        if (!readArchive(output, parts)) {
            std::fprintf(stderr, "could not read back %s\n", output.c_str());
            return 1;
        }
    }
    Timing copy;
    Timing sameWork;
    if (!csv) {
        std::string copyPath = output + ".copy";
        copy = timed([&] { return plainCopy(output, copyPath); });
        unlink(copyPath.c_str());
        sameWork = timed([&] { return sameFileSystemWork(folder, parts); });
        if (!copy.ok || !sameWork.ok) {
            std::fprintf(stderr, "the plain-write comparison failed in %s\n", folder.c_str());
            return 1;
        }
    }
    if (keep) {
        std::printf("result kept at %s\n", output.c_str());
    } else if (!removePath(output.c_str())) {
        std::fprintf(stderr, "could not remove %s\n", output.c_str());
    }

    const CPUTime writeCPU{sheetCPU.user + finishCPU.user, sheetCPU.system + finishCPU.system};
    std::printf("sheets: %d of %s, parts: %.1f MB", sheets,
                varied
                    ? "varied pages"
                    : (std::to_string(kRows) + " x " + std::to_string(kColumns) + " cells").c_str(),
                megabytes);
    if (csv) {
        std::printf(" (CSV folder)\n");
    } else {
        std::printf(" in %zu files (stored archive)\n", parts.size());
    }
    std::printf("building pages (not timed below): %.2f s%s\n", buildSeconds,
                interleave ? " (each page written right after it was built)"
                           : " (every page built before the first was written)");
    std::printf("releasing the pages (page model teardown, not timed below): %.2f s "
                "(processor %.2f s)\n",
                releaseSeconds, releaseCPU);
    std::printf("writing sheets + shared strings: %.2f s (processor: user %.2f, system %.2f)\n",
                sheetSeconds, sheetCPU.user, sheetCPU.system);
    std::printf("finish step (remaining parts, zip, cleanup): %.2f s (processor: user %.2f, "
                "system %.2f)\n",
                finishSeconds, finishCPU.user, finishCPU.system);
    std::printf("writing all parts and the archive: %.2f s = %.1f MB/s of parts (processor: user "
                "%.2f, system %.2f)\n",
                writeSeconds, megabytes / writeSeconds, writeCPU.user, writeCPU.system);
    if (!csv) {
        std::printf("the same file-system work with plain writes (the parts written as files, "
                    "copied into one file, removed): %.2f s = %.1f MB/s (processor: user %.2f, "
                    "system %.2f)\n",
                    sameWork.seconds, megabytes / sameWork.seconds, sameWork.cpu.user,
                    sameWork.cpu.system);
        std::printf("plain copy of the archive's bytes: %.2f s = %.1f MB/s (processor %.2f s)\n",
                    copy.seconds, megabytes / copy.seconds, copy.cpu.total());
        std::printf("writing takes %.2fx the time of the same file-system work with plain "
                    "writes; processor time in user space %.2f s of %.2f s\n",
                    writeSeconds / sameWork.seconds, writeCPU.user, writeCPU.total());
    }
    return 0;
}
