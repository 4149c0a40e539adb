// Helpers of the queue's tests: a user interface that records what it is asked and answers
// from a script, a dispatcher that queues tasks until the test runs them (with a gate that
// holds one converter thread), a listener that records each item's texts, generated PDF
// files and a scratch folder.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/FileQueue.h"
#include "app/QueueListener.h"
#include "app/UiDispatcher.h"
#include "app/UserInterface.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace queuetest
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a test waits for something that should happen soon.
constexpr auto kPatience = 30s;

struct Message
{
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

// Records every call; answers messages from `answers` (Ok once they run out) and each
// password prompt from the next entry of `prompts`: the texts typed one after another, then
// "Cancel" when the list runs out.
class StubUi : public UserInterface
{
public:
    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;
    std::vector<BeepKind> beeps;
    std::vector<PasswordRequest> promptRequests;
    std::deque<std::vector<std::string>> prompts;
    // Runs when a prompt opens, before anything is typed.
    std::function<void(const PasswordRequest&)> onPrompt;
    std::vector<std::pair<std::string, bool>> opened;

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
    bool runPasswordPrompt(const PasswordRequest& request, const PasswordChecker& check) override
    {
        promptRequests.push_back(request);
        if (onPrompt) {
            onPrompt(request);
        }
        std::vector<std::string> typed;
        if (!prompts.empty()) {
            typed = prompts.front();
            prompts.pop_front();
        }
        for (const std::string& text : typed) {
            switch (check(text)) {
            case PasswordVerdict::Accepted:
                return true;
            case PasswordVerdict::Abandon:
                return false;
            case PasswordVerdict::TryAgain:
                break;
            }
        }
        return false; // "Cancel"
    }
    void openFile(const std::string& path, bool showInFolder) override
    {
        opened.emplace_back(path, showInFolder);
    }

    std::vector<std::string> messageTexts() const
    {
        std::vector<std::string> texts;
        for (const Message& message : messages) {
            texts.push_back(message.text);
        }
        return texts;
    }
};

// Queues tasks from any thread; the test's thread runs them. armGate() makes the next post
// from another thread wait, its task queued, until openGate(): the converter's thread is
// then held at a known point while the test acts.
class StubDispatcher : public UiDispatcher
{
public:
    StubDispatcher() : uiThread_(std::this_thread::get_id()) {}
    ~StubDispatcher() override { openGate(); }

    void post(std::function<void()> task) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        condition_.notify_all();
        if (gateArmed_ && std::this_thread::get_id() != uiThread_) {
            gateArmed_ = false;
            gateHeld_ = true;
            condition_.notify_all();
            condition_.wait_for(lock, kPatience, [&] { return !gateHeld_; });
            gateHeld_ = false;
        }
    }

    void armGate()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gateArmed_ = true;
    }
    bool gateHeld()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return gateHeld_;
    }
    void openGate()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gateArmed_ = false;
        gateHeld_ = false;
        condition_.notify_all();
    }

    // Runs tasks as they come until `done()` holds (checked before each task); false when
    // kPatience passes first.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!condition_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) {
                    return false;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
        return true;
    }
    // Runs the tasks queued now (and those they queue), without waiting for more.
    int runPending()
    {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (tasks_.empty()) {
                    return ran;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
            ++ran;
        }
    }

private:
    std::thread::id uiThread_;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::function<void()>> tasks_;
    bool gateArmed_ = false;
    bool gateHeld_ = false;
};

// Records, per item, every change of "status indicator" as the list would show it.
class RecordingListener : public QueueListener
{
public:
    const FileQueue* queue = nullptr;
    std::map<QueueItemId, std::vector<std::string>> history;
    std::vector<ConvertButtonState> buttons;
    std::vector<std::pair<int32_t, bool>> selections;
    int emptied = 0;
    int folderPickers = 0;
    int closesPending = 0;
    int closes = 0;
    int rangeResets = 0;
    // Runs after an item's change was recorded.
    std::function<void(const QueueItem&)> onItemChanged;

    void itemChanged(int32_t row) override
    {
        if (!queue) {
            return;
        }
        const QueueItem& item = queue->itemAt(row);
        std::vector<std::string>& seen = history[item.id];
        const std::string state = item.status + " " + item.indicator;
        if (seen.empty() || seen.back() != state) {
            seen.push_back(state);
        }
        if (onItemChanged) {
            onItemChanged(item);
        }
    }
    // Every time the list or the selection changes, the selected row must name an item (or
    // be -1): the window reads the item as soon as it hears of the change.
    int invalidSelections = 0;
    void checkSelection()
    {
        if (queue && (queue->selectedRow() < -1 || queue->selectedRow() >= queue->count())) {
            ++invalidSelections;
        }
    }
    void itemsChanged() override { checkSelection(); }
    void selectionChanged(int32_t row, bool focus) override
    {
        selections.emplace_back(row, focus);
        checkSelection();
    }
    void customPageRangeReset() override { ++rangeResets; }
    void queueEmptied() override
    {
        ++emptied;
        checkSelection();
    }
    void convertButtonChanged(ConvertButtonState state) override { buttons.push_back(state); }
    void chooseOutputFolder() override { ++folderPickers; }
    void closePending() override { ++closesPending; }
    void closeWindow() override { ++closes; }
};

// A fresh folder for one test, removed with the object.
class ScratchFolder : public testsupport::ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name) : testsupport::ScratchFolder("queue-" + name) {}
};

using testsupport::readFile;
using testsupport::writeFile;

inline std::string dataFile(const std::string& name)
{
    return testsupport::sourcePath("app/tests/data/" + name);
}

// A PDF of `pageCount` pages; page n shows "Page n" and a two-column row "Item n" / "n00".
inline std::string makePdf(int pageCount)
{
    return testsupport::textPagesPdf(pageCount, [](int n) {
        const std::string label = std::to_string(n);
        std::string content = "BT /F1 12 Tf 72 720 Td (Page " + label + ") Tj ET\n";
        content += "BT /F1 10 Tf 72 690 Td (Item " + label + ") Tj ET\n";
        content += "BT /F1 10 Tf 300 690 Td (" + label + "00) Tj ET";
        return content;
    });
}

// The UTF-16LE bytes of an ASCII text, as CSV sheets hold it.
inline std::string utf16le(const std::string& ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace queuetest
