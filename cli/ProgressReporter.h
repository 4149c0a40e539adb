// ProgressReporter: what `tablewright` tells the user while it converts.
//
// On a terminal a one-line bar per file, redrawn in place ("report.pdf [#####-----] 3/6
// pages"), replaced by the file's result line when the file ends. When the output is not a
// terminal, plain lines: one when a file starts, one at each tenth of its pages and the
// result line. Quiet: nothing but errors. Errors always go to the error stream as
// "tablewright: FILE: reason".
//
// Called from one thread only (the command's main thread); the converter's worker threads
// never call it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class ProgressReporter
{
public:
    enum class Mode
    {
        Bar,
        Lines,
        Quiet,
    };

    // Neither stream is owned. `width` is the terminal's width in columns for the bar.
    ProgressReporter(FILE* out, FILE* err, Mode mode, int32_t width = 80);

    // Bar when `out` is a terminal, otherwise Lines; Quiet when asked to be quiet.
    static Mode modeFor(FILE* out, bool quiet);
    // The terminal's width for `out`, 80 when unknown.
    static int32_t terminalWidth(FILE* out);

    Mode mode() const { return mode_; }

    // A file's conversion starts: `pageTotal` pages are to be converted.
    void beginFile(const std::string& name, int32_t pageTotal);
    // `done` of the file's pages are in the output.
    void updatePages(int32_t done);
    // Every page is in; the output is being written.
    void saving();
    // The file's result was written to `outputPath`.
    void fileSucceeded(const std::string& outputPath);
    // A file's result was written with pages missing: "tablewright: NAME: written with empty
    // sheets for pages it lacks: reason", also in quiet mode. Clears a bar first.
    void fileIncomplete(const std::string& name, const std::string& reason);
    // A file failed: "tablewright: NAME: reason", also in quiet mode. Clears a bar first.
    void fileFailed(const std::string& name, const std::string& reason);
    // A message that concerns no single file ("tablewright: text"), also in quiet mode.
    void error(const std::string& text);
    // The run was interrupted; said once, also in quiet mode.
    void interrupted(const std::string& name);

private:
    void drawBar();
    void clearBar();

    FILE* out_;
    FILE* err_;
    Mode mode_;
    int32_t width_;
    std::string name_;
    int32_t pageTotal_ = 0;
    int32_t done_ = 0;
    // The tenth of the pages reported last in Lines mode.
    int32_t reportedTenth_ = 0;
    bool saving_ = false;
    // A bar stands on the current line of the terminal.
    bool barShown_ = false;
};
