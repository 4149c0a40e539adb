// QtUiDispatcher: runs posted tasks on the user-interface thread through Qt's event loop.
//
// post() wraps the task in a queued call to this object, which lives on the thread that made
// it (the user-interface thread); tasks run in the order they were posted. Tasks still
// waiting when the dispatcher is destroyed are dropped, never run.
#pragma once

#include "app/UiDispatcher.h"

#include <QObject>

class QtUiDispatcher : public QObject, public UiDispatcher
{
    Q_OBJECT

public:
    explicit QtUiDispatcher(QObject* parent = nullptr);
    ~QtUiDispatcher() override;

    // Safe on any thread; never runs the task inside the call.
    void post(std::function<void()> task) override;
};
