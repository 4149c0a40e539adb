// Helpers of the command-line tests: table PDFs written from hand-made PDF syntax, a scratch
// folder, the built `tablewright` run as a child process, and readers for its results (the
// workbook through openpyxl, the UTF-16 CSV sheets).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace clitest
{

namespace fs = std::filesystem;

// A cell of a table page: its text at (x, y) in PDF points (y upward).
struct Text
{
    double x;
    double y;
    std::string text;
};

// Helvetica text lines; `(`, `)` and `\` are escaped.
inline std::string textContent(const std::vector<Text>& texts, double size = 10)
{
    std::string content;
    for (const Text& t : texts) {
        std::string escaped;
        for (char c : t.text) {
            if (c == '(' || c == ')' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        char line[64];
        std::snprintf(line, sizeof line, "BT /F1 %.1f Tf %.2f %.2f Td (", size, t.x, t.y);
        content += line + escaped + ") Tj ET\n";
    }
    return content;
}

// A grid of cells: row r, column c at (72 + 130 c, 720 - 24 r).
inline std::vector<Text> grid(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<Text> texts;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            texts.push_back({72.0 + 130.0 * static_cast<double>(c),
                             720.0 - 24.0 * static_cast<double>(r), rows[r][c]});
        }
    }
    return texts;
}

// The bytes of a PDF of `pageCount` US-letter pages; `content(n)` is page n's content
// stream, which may use /F1 (Helvetica).
inline std::string makePdf(int pageCount, const std::function<std::string(int)>& content)
{
    std::vector<std::string> objects = {"", "",
                                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                        "/Encoding /WinAnsiEncoding >>"};
    std::string kids;
    for (int n = 1; n <= pageCount; ++n) {
        const std::string data = content(n);
        objects.push_back("<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                          "\nendstream");
        const int stream = static_cast<int>(objects.size());
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                          "/Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(stream) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>";

    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tw-cli-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Every name in a folder (hidden ones included), sorted.
inline std::vector<std::string> folderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct RunResult
{
    // The exit status, or 128 + the signal that ended the process.
    int status = -1;
    std::string out;
    std::string err;
};

// The built program, started with its standard input closed; its output is collected
// through pipes.
class Child
{
public:
    explicit Child(const std::vector<std::string>& args,
                   const std::string& program = TW_TABLEWRIGHT_PATH)
    {
        int outPipe[2];
        int errPipe[2];
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            const int devNull = open("/dev/null", O_RDONLY);
            dup2(devNull, 0);
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            close(outPipe[0]);
            close(errPipe[0]);
            // Without a controlling terminal nothing can prompt.
            setsid();
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        outFd_ = outPipe[0];
        errFd_ = errPipe[0];
    }
    ~Child()
    {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
        closeFds();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads output until stdout holds `text` or `seconds` pass; true when it was seen.
    bool waitForOutput(const std::string& text, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (result_.out.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) {
                return result_.out.find(text) != std::string::npos;
            }
        }
        return true;
    }

    void signal(int number) { kill(pid_, number); }

    // Reads everything and waits for the end (killing the child after `seconds`).
    RunResult finish(double seconds = 120)
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (outFd_ >= 0 || errFd_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(pid_, SIGKILL);
                break;
            }
            readSome(static_cast<int>(left.count()));
        }
        wait();
        return result_;
    }

private:
    // Reads what is there within `milliseconds`; false when both streams are closed.
    bool readSome(int milliseconds)
    {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outFd_ < 0 && errFd_ < 0) {
            return false;
        }
        if (poll(fds, 2, milliseconds) <= 0) {
            return true;
        }
        int* fdsToRead[2] = {&outFd_, &errFd_};
        std::string* texts[2] = {&result_.out, &result_.err};
        for (int i = 0; i < 2; ++i) {
            if (*fdsToRead[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[4096];
                const ssize_t n = read(*fdsToRead[i], buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(*fdsToRead[i]);
                    *fdsToRead[i] = -1;
                }
            }
        }
        return true;
    }

    void wait()
    {
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) {
            result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        waited_ = true;
    }

    void closeFds()
    {
        if (outFd_ >= 0) {
            close(outFd_);
        }
        if (errFd_ >= 0) {
            close(errFd_);
        }
        outFd_ = errFd_ = -1;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool waited_ = false;
    RunResult result_;
};

// Runs `tablewright` with the arguments to its end.
inline RunResult runTool(const std::vector<std::string>& args)
{
    Child child(args);
    return child.finish();
}

// The cells of a workbook as openpyxl reads them: one line per non-empty cell,
// "SHEET<TAB>ROW<TAB>COLUMN<TAB>TYPE<TAB>VALUE<TAB>FORMAT" (TYPE n for a number, s for
// text), sheets in workbook order, cells row by row; "ERROR ..." when openpyxl cannot load
// the file.
inline std::string workbookCells(const std::string& path)
{
    static const char* const kScript = R"(
import sys, openpyxl
try:
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:
    print("ERROR", type(error).__name__, error)
    sys.exit(0)
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "n" if isinstance(cell.value, (int, float)) else "s"
            value = repr(float(cell.value)) if kind == "n" else str(cell.value)
            print("\t".join([sheet.title, str(cell.row), str(cell.column), kind, value,
                             cell.number_format]))
)";
    Child child({"-c", kScript, path}, "/usr/bin/python3");
    RunResult result = child.finish();
    return result.out;
}

// One non-empty workbook cell.
struct Cell
{
    std::string sheet;
    int row = 0;
    int column = 0;
    bool isNumber = false;
    std::string value; // the text, or the number as Python's repr of a float
    std::string format;
};

inline std::vector<Cell> parseCells(const std::string& lines)
{
    std::vector<Cell> cells;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream parts(line);
        while (std::getline(parts, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() < 5) {
            continue;
        }
        cells.push_back({fields[0], std::stoi(fields[1]), std::stoi(fields[2]), fields[3] == "n",
                         fields[4], fields.size() > 5 ? fields[5] : ""});
    }
    return cells;
}

// The cells of one sheet as rows of texts, in row order; numbers are written with a leading
// '#' ("#1234567.0"). Empty rows and the column positions are left out, so the shape
// compares whatever gaps the layout keeps.
inline std::vector<std::vector<std::string>> sheetRows(const std::vector<Cell>& cells,
                                                       const std::string& sheet)
{
    std::map<int, std::map<int, std::string>> rows;
    for (const Cell& cell : cells) {
        if (cell.sheet == sheet) {
            rows[cell.row][cell.column] = cell.isNumber ? "#" + cell.value : cell.value;
        }
    }
    std::vector<std::vector<std::string>> out;
    for (const auto& [row, columns] : rows) {
        std::vector<std::string> texts;
        for (const auto& [column, text] : columns) {
            texts.push_back(text);
        }
        out.push_back(texts);
    }
    return out;
}

// A UTF-16LE file (with or without its byte-order mark) as UTF-8; Basic Latin only, which is
// all these tests write.
inline std::string utf16FileAsText(const fs::path& path)
{
    const std::string bytes = readFile(path);
    size_t start = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           static_cast<unsigned char>(bytes[1]) == 0xFE
                       ? 2
                       : 0;
    std::string text;
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const unsigned code =
            static_cast<unsigned char>(bytes[i]) |
            (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
        text += code < 0x80 ? static_cast<char>(code) : '?';
    }
    return text;
}

} // namespace clitest
