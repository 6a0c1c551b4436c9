#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Toolkit.h"

namespace tolvane {

// The toolkit of the window program: real message boxes, file and colour dialogs, the event loop and the
// desktop.
class QtToolkit : public Toolkit {
 public:
  // Dialogs are owned by `parent` (the main window) once it is set.
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  MessageAnswer ShowMessage(const std::string& text, MessageStyle style,
                            const std::string& title = "") override;
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  std::optional<SaveMapChoice> ChooseSaveMap(const SaveMapRequest& request) override;
  std::optional<Colour> ChooseColour(Colour initial) override;
  void ProcessEvents() override;
  void SetBusyPointer(bool busy) override;
  bool OpenDocument(const std::string& path) override;
  bool StartProgram(const std::string& path) override;

 private:
  QPointer<QWidget> parent_;
  bool busy_ = false;
};

// Latin-1 text of the engine to and from Qt strings.
QString ToQString(const std::string& text);
// Whether the desktop names a program that opens the file's type (xdg-mime); true when it cannot tell.
bool DesktopHasProgramFor(const QString& path);
// A filter of the open- and save-file requests ("Name (*.a;*.b)|*.a;*.b|...") as Qt's dialogs take it.
QString QtFileDialogFilters(const std::string& filter);
std::string FromQString(const QString& text);

}  // namespace tolvane
