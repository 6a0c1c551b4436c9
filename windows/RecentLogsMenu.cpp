/*
 * Rebuilds the recent logs menu from the settings and routes a chosen log to the caller's callback
 * through the event loop.
 */
#include "windows/RecentLogsMenu.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "shell/RecentLogs.h"

namespace tolvane {

void FillRecentLogsMenu(QMenu* menu, IniFile& settings, bool longWorkRunning,
                        const std::function<void(const std::string& log)>& open) {
  // Deletes the entries of the previous filling along with their connections.
  menu->clear();
  const std::vector<std::string> logs = ReadRecentLogs(settings);
  bool anyMissing = false;
  int number = 0;
  for (const std::string& log : logs) {
    ++number;
    const bool exists = RecentLogExists(log);
    anyMissing = anyMissing || !exists;
    QString caption = QString::fromLocal8Bit(log.c_str());
    // A single & in a menu caption marks a shortcut key, so a log named "R&D.adi" needs it doubled
    // to appear as written. Only the caption changes; `open` gets the path as stored.
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(caption));
    // Names count from 0 while captions count from 1: the entry shown as 1 is mnuRecentLog(0).
    entry->setObjectName(QStringLiteral("mnuRecentLog(%1)").arg(number - 1));
    entry->setEnabled(exists && !longWorkRunning);
    // The pass runs after the click has returned: the menu may be filled anew (and this entry deleted) while
    // the pass lets window events through.
    QObject::connect(entry, &QAction::triggered, menu, [menu, open, log] {
      // The queued call carries its own copies of `open` and the path, so it survives the deletion
      // of the entry. With the menu as its context, it is dropped if the menu itself is destroyed.
      QMetaObject::invokeMethod(
          menu, [open, log] { open(log); }, Qt::QueuedConnection);
    });
  }
  if (logs.empty()) {
    QAction* none = menu->addAction(QStringLiteral("(none)"));
    none->setObjectName(QStringLiteral("mnuRecentLogsNone"));
    none->setEnabled(false);
  }
  menu->addSeparator();
  QAction* remove = menu->addAction(QStringLiteral("Re&move Missing Logs"));
  remove->setObjectName(QStringLiteral("mnuRemoveMissingLogs"));
  remove->setEnabled(anyMissing);
  // The settings are held by reference and must outlive this entry.
  QObject::connect(remove, &QAction::triggered, menu, [&settings] { RemoveMissingRecentLogs(settings); });
}

}  // namespace tolvane
