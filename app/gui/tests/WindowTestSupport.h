// Helpers shared by the main window's tests: a recording user interface, scripted file
// pickers, fixture files, a long PDF made on the fly, and driving modal dialogs.
#pragma once

#include "app/QueueItem.h"
#include "gui/CSkinControl.h"
#include "gui/FileChooser.h"
#include "gui/QtUserInterface.h"
#include "testsupport/TestPdfWriter.h"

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
    testsupport::TestPdfWriter pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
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
        const int contents = pdf.addStream("", content);
        const int pageObject =
            pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                    " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
                    std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(contents) +
                    " 0 R >>");
        kids += std::to_string(pageObject) + " 0 R ";
    }
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    const std::string bytes = pdf.build(catalog);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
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
