/*
 * Reports per-file conversion progress in one of three modes: Quiet prints nothing to `out`, Lines
 * prints a start line plus at most ten progress lines, and Bar redraws a single line in place.
 * `beginFile` resets the per-file state and must precede `updatePages` and `saving`. The finishing
 * and error calls erase any bar first, so their messages start at column 0. Messages on `err` are
 * written in every mode, including Quiet.
 */
#include "ProgressReporter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace
{
std::string pagesText(int32_t count)
{
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}
} // namespace

// Widths below 20 are raised to 20.
ProgressReporter::ProgressReporter(FILE* out, FILE* err, Mode mode, int32_t width)
    : out_(out), err_(err), mode_(mode), width_(std::max(width, 20))
{}

ProgressReporter::Mode ProgressReporter::modeFor(FILE* out, bool quiet)
{
    if (quiet) {
        return Mode::Quiet;
    }
    // The bar is drawn only when `out` is a terminal; redirected output gets lines instead.
    return isatty(fileno(out)) ? Mode::Bar : Mode::Lines;
}

int32_t ProgressReporter::terminalWidth(FILE* out)
{
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    // Falls back to 80 columns when `out` is not a terminal or reports no width.
    return 80;
}

void ProgressReporter::beginFile(const std::string& name, int32_t pageTotal)
{
    name_ = name;
    // A negative total is treated as 0.
    pageTotal_ = std::max(pageTotal, 0);
    done_ = 0;
    reportedTenth_ = 0;
    saving_ = false;
    if (mode_ == Mode::Lines) {
        std::fprintf(out_, "%s: converting %s\n", name_.c_str(), pagesText(pageTotal_).c_str());
        std::fflush(out_);
    } else if (mode_ == Mode::Bar) {
        drawBar();
    }
}

void ProgressReporter::updatePages(int32_t done)
{
    // Clamped into 0..total; repeating the same count draws nothing.
    done = std::clamp(done, 0, pageTotal_);
    if (done == done_) {
        return;
    }
    done_ = done;
    if (mode_ == Mode::Bar) {
        drawBar();
    } else if (mode_ == Mode::Lines && pageTotal_ > 0) {
        // At most ten lines however long the document is.
        const auto tenth = static_cast<int32_t>(static_cast<int64_t>(done_) * 10 / pageTotal_);
        if (tenth > reportedTenth_) {
            reportedTenth_ = tenth;
            std::fprintf(out_, "%s: %d/%d pages\n", name_.c_str(), done_, pageTotal_);
            std::fflush(out_);
        }
    }
}

void ProgressReporter::saving()
{
    saving_ = true;
    if (mode_ == Mode::Bar) {
        drawBar();
    }
}

void ProgressReporter::fileSucceeded(const std::string& outputPath)
{
    if (mode_ == Mode::Quiet) {
        return;
    }
    clearBar();
    std::fprintf(out_, "%s: %s written to %s\n", name_.c_str(), pagesText(pageTotal_).c_str(),
                 outputPath.c_str());
    std::fflush(out_);
}

void ProgressReporter::fileIncomplete(const std::string& name, const std::string& reason)
{
    clearBar();
    std::fprintf(err_, "tablewright: %s: written with empty sheets for pages it lacks: %s\n",
                 name.c_str(), reason.c_str());
    std::fflush(err_);
}

void ProgressReporter::fileFailed(const std::string& name, const std::string& reason)
{
    clearBar();
    std::fprintf(err_, "tablewright: %s: %s\n", name.c_str(), reason.c_str());
    std::fflush(err_);
}

void ProgressReporter::error(const std::string& text)
{
    clearBar();
    std::fprintf(err_, "tablewright: %s\n", text.c_str());
    std::fflush(err_);
}

void ProgressReporter::interrupted(const std::string& name)
{
    clearBar();
    if (name.empty()) {
        std::fprintf(err_, "tablewright: interrupted\n");
    } else {
        std::fprintf(err_, "tablewright: %s: interrupted; nothing was written for it\n",
                     name.c_str());
    }
    std::fflush(err_);
}

// "report.pdf [##########----------] 3/6 pages", cut to the terminal's width (the name
// gives way first).
void ProgressReporter::drawBar()
{
    // While saving, the count shows total/total whatever `done_` holds.
    const std::string count =
        saving_ ? std::to_string(pageTotal_) + "/" + std::to_string(pageTotal_) + " pages, saving"
                : std::to_string(done_) + "/" + std::to_string(pageTotal_) + " pages";
    const int32_t barWidth = 20;
    // Scaled to 20 columns: 3 of 6 pages gives 10 '#' and 10 '-'.
    const int32_t filled =
        pageTotal_ > 0 ? static_cast<int32_t>(static_cast<int64_t>(done_) * barWidth / pageTotal_)
                       : 0;
    std::string bar = "[" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(barWidth - filled), '-') + "]";
    // One column stays free so that the cursor never wraps to a new line.
    const int32_t room = width_ - 1 - static_cast<int32_t>(bar.size() + count.size()) - 2;
    std::string name = name_;
    // With fewer than 4 columns left, the name is dropped entirely.
    if (room < 4) {
        name.clear();
    } else if (static_cast<int32_t>(name.size()) > room) {
        // Keeps the last room - 3 bytes after "..."; skipping continuation bytes can only shorten
        // the result.
        size_t start = name.size() - static_cast<size_t>(room - 3);
        // Never start inside a UTF-8 sequence.
        while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) {
            ++start;
        }
        name = "..." + name.substr(start);
    }
    std::string line = name.empty() ? bar + " " + count : name + " " + bar + " " + count;
    // \r returns to column 0, and ESC[K erases whatever remains of the previous, possibly longer,
    // line.
    std::fprintf(out_, "\r%s\033[K", line.c_str());
    std::fflush(out_);
    barShown_ = true;
}

void ProgressReporter::clearBar()
{
    // Does nothing unless a bar was drawn, so Lines and Quiet output never contain these escapes.
    if (!barShown_) {
        return;
    }
    std::fprintf(out_, "\r\033[K");
    std::fflush(out_);
    barShown_ = false;
}
