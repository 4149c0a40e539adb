/*
 * Decides how a finished file is shown, then shows it. plan trims the path and picks either
 * opening the file or showing it in its folder, and open carries out the plan. Showing in a folder
 * asks a desktop file manager over the session D-Bus to select the item, and if that call cannot
 * be sent, it opens the containing folder instead.
 */
#include "gui/FileOpening.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef TW_HAVE_QT_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace FileOpening
{

Plan plan(const QString& path, bool showInFolder)
{
    Plan result;
    result.path = path.trimmed();
    // A blank path leaves the action as Plan starts with it.
    if (result.path.isEmpty()) {
        return result;
    }
    // Archives are always shown in their folder; report.ZIP matches too, since the test ignores
    // case.
    const bool archive = result.path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
                         result.path.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive);
    result.action = showInFolder || archive ? Action::ShowInFolder : Action::Open;
    return result;
}

namespace
{

bool showItemsInFileManager(const QString& path)
{
#ifdef TW_HAVE_QT_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Only a file manager that is running or can be started by the bus will answer.
    if (!bus.interface()->isServiceRegistered(service).value() &&
        !bus.interface()->activatableServiceNames().value().contains(service)) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // send only reports that the call was queued, not that a window opened.
    return bus.send(call);
#else
    (void)path;
    return false;
#endif
}

} // namespace

void open(const Plan& plan)
{
    switch (plan.action) {
    case Action::None:
        return;
    case Action::Open:
        QDesktopServices::openUrl(QUrl::fromLocalFile(plan.path));
        return;
    case Action::ShowInFolder:
        if (!showItemsInFileManager(plan.path)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(plan.path).absolutePath()));
        }
        return;
    }
}

} // namespace FileOpening
