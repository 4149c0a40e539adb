// UiDispatcher: hands work to the user-interface thread.
//
// The converter reports from its job thread and its worker threads, but the file queue
// belongs to the user-interface thread: every report is turned into a task and posted here,
// and the task reads and changes the queue. The window supplies the real dispatcher (an event
// posted to its own event loop); tests supply one that queues tasks and runs them when told.
#pragma once

#include <functional>

class UiDispatcher
{
public:
    virtual ~UiDispatcher() = default;

    // Queues `task` to run later on the user-interface thread, after every task posted before
    // it (tasks run in the order they were posted). Safe on any thread. The task never runs
    // inside post(), even when post() is called on the user-interface thread. A dispatcher
    // that is shutting down may drop tasks; each task checks that its receiver still exists.
    virtual void post(std::function<void()> task) = 0;
};
