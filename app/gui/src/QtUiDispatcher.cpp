#include "gui/QtUiDispatcher.h"

QtUiDispatcher::QtUiDispatcher(QObject* parent) : QObject(parent) {}

QtUiDispatcher::~QtUiDispatcher() = default;

void QtUiDispatcher::post(std::function<void()> task)
{
    // A queued call is an event posted to this object: Qt delivers events to one receiver in
    // the order they were posted, and removes those of a receiver that is deleted.
    QMetaObject::invokeMethod(
        this, [task = std::move(task)]() { task(); }, Qt::QueuedConnection);
}
