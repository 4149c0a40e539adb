// Helpers shared by the main window's tests: a recording user interface, scripted file
// pickers, fixture files, a long PDF made on the fly, and driving modal dialogs.
#pragma once

#include "app/QueueItem.h"
#include "gui/CSkinControl.h"
#include "gui/FileChooser.h"
#include "gui/QtUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace WindowTestSupport
{

inline QString fixture(const char* name)
{
    return QStringLiteral(TW_SOURCE_DIR "/app/tests/data/") + QLatin1String(name);
}

inline void useBuiltResources()
{
    CSkinControl::setApplicationFolder(QStringLiteral(TW_GUI_APPLICATION_FOLDER));
}

struct Message
{
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

struct Opened
{
    std::string path;
    bool showInFolder;
};

// Records messages, beeps and opened files instead of showing or opening anything; answers
// questions from a script (OK once the script is used up). The password prompt is the real
// one.
class RecordingUi : public QtUserInterface
{
public:
    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override
    {
        messages.push_back({text, title, icon, buttons});
        if (answers.empty()) {
            return MessageAnswer::Ok;
        }
        MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void beep(BeepKind kind) override { beeps.push_back(kind); }
    void openFile(const std::string& path, bool showInFolder) override
    {
        opened.push_back({path, showInFolder});
    }

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;
    std::vector<BeepKind> beeps;
    std::vector<Opened> opened;
};

class ScriptedChooser : public FileChooser
{
public:
    QStringList choosePdfFiles(QWidget*) override
    {
        ++fileDialogs;
        return files;
    }
    QString chooseFolder(QWidget*, const QString& title, const QString&) override
    {
        folderTitles << title;
        return folder;
    }

    QStringList files;
    QString folder;
    int fileDialogs = 0;
    QStringList folderTitles;
};

// Writes a PDF of `pages` pages, each a table of `rows` rows of text in four columns: large
// enough that a conversion is still running when a test cancels it.
inline bool writeLongPdf(const QString& path, int pages, int rows)
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < pages; ++page) {
        kids += std::to_string(4 + 2 * page) + " 0 R ";
    }
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int page = 0; page < pages; ++page) {
        std::string content = "BT /F1 9 Tf\n";
        for (int row = 0; row < rows; ++row) {
            const int y = 800 - row * 14;
            const char* columns[] = {"Item", "North", "South", "Total"};
            for (int column = 0; column < 4; ++column) {
                content += "1 0 0 1 " + std::to_string(40 + column * 130) + " " +
                           std::to_string(y) + " Tm (" + columns[column] + " " +
                           std::to_string(page * 1000 + row * 10 + column) + ") Tj\n";
            }
        }
        content += "ET\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << "
                          "/Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(5 + 2 * page) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(pdf.data(), static_cast<qint64>(pdf.size())) ==
               static_cast<qint64>(pdf.size());
}

// Once a visible top-level widget of type T appears (a modal dialog being run), and `ready`
// says so, runs `action` on it. Polls every 20 ms for up to 10 seconds.
template <class T>
void whenShown(
    std::function<void(T*)> action, std::function<bool(T*)> ready = [](T*) { return true; },
    int attempts = 500)
{
    QTimer::singleShot(20, qApp, [action, ready, attempts]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* found = qobject_cast<T*>(widget);
            if (found && found->isVisible() && ready(found)) {
                action(found);
                return;
            }
        }
        if (attempts > 0) {
            whenShown<T>(action, ready, attempts - 1);
        }
    });
}

} // namespace WindowTestSupport
