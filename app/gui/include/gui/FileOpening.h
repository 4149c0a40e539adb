// FileOpening: opening a file with its application, or showing it selected in its folder,
// through the desktop: URLs and D-Bus calls only, never a command line built from a path.
//
//   FileOpening::open(FileOpening::plan("/home/ann/report.xlsx", false));
#pragma once

#include <QString>

namespace FileOpening
{

enum class Action
{
    // Nothing to open (an empty path).
    None,
    // Open the file (or folder) with the desktop's application for it.
    Open,
    // Open the file's folder in the file manager with the file selected.
    ShowInFolder,
};

struct Plan
{
    Action action = Action::None;
    QString path;
};

// What opening `path` does: the path trimmed of white space; nothing when that is empty;
// with `showInFolder` the file is shown in its folder; without it the file is opened,
// except archives (".zip" or ".rar" at the end, in any case), which are shown in their
// folder instead.
Plan plan(const QString& path, bool showInFolder);

// Carries a plan out. Showing in a folder asks the desktop's file manager
// (org.freedesktop.FileManager1.ShowItems); when there is none, or D-Bus is not available,
// the folder is opened. Failures are the desktop's to report; nothing is shown here.
void open(const Plan& plan);

} // namespace FileOpening
