#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Colour.h"
#include "platform/EventGate.h"

namespace tolvane {

// The program's title: the caption of every message box unless another is given.
inline constexpr const char* kProgramTitle = "Tolvane";

enum class MessageStyle {
  Ok,                   // OK, no icon
  OkStop,               // OK with the stop (critical) icon
  OkExclamation,        // OK with the exclamation icon
  OkCancelExclamation,  // OK and Cancel with the exclamation icon
  YesNoDefaultNo,       // Yes and No, No the default button, no icon
  OkOpenFolder,         // OK, the default button, and Open Folder, no icon: a file was saved
};

enum class MessageAnswer { Ok, Cancel, Yes, No, OpenFolder };

struct OpenFileRequest {
  std::string title;
  std::string filter;  // descriptions and patterns alternating, separated by "|"
  std::string initialFolder;
};

// Save Map As: a file name (its extension names the format) and the picture's size; for a PDF, its page.
struct SaveMapRequest {
  std::string title;
  std::string filter;  // as OpenFileRequest's
  std::string initialFolder;
  std::string fileName;  // suggested
  int defaultWidth = 0, minWidth = 0, maxWidth = 0;
};
// The paper of a PDF page.
enum class PaperSize { A4, A3, Letter, Legal, Tabloid };
struct SaveMapChoice {
  std::string path;
  int width = 0;
  PaperSize paper = PaperSize::A4;
  bool portrait = false;
};

// Thrown when a condition ends the program (the missing field-list file). The window program closes its main
// window; tolvane-cli exits with status 3. It unwinds whatever pass was running.
class ProgramEndRequested : public std::runtime_error {
 public:
  ProgramEndRequested() : std::runtime_error("the program was asked to end") {}
};

// Everything the engine asks of the user or the desktop. The Qt toolkit shows real dialogs; the headless one
// answers from a script and records every message.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Line breaks in text are CR LF. An empty title means the program's title.
  virtual MessageAnswer ShowMessage(const std::string& text, MessageStyle style,
                                    const std::string& title = "") = 0;
  // Full path of the chosen file, or nothing when the user cancels.
  virtual std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) = 0;
  // The file, size and page of Save Map As, or nothing when the user cancels.
  virtual std::optional<SaveMapChoice> ChooseSaveMap(const SaveMapRequest& request) = 0;
  // The chosen colour, or nothing when the user cancels. The dialog opens in full, preset with `initial`.
  virtual std::optional<Colour> ChooseColour(Colour initial) = 0;
  // Lets pending window events run (menu clicks, timer ticks, paints) in the middle of long work.
  virtual void ProcessEvents() = 0;
  // Called by long passes after every record: runs ProcessEvents when it is due. The window program throttles
  // it (see EventGate); the headless toolkit runs its script at every call, so tests are deterministic.
  virtual void ProcessEventsIfDue() {
    if (gate_.Due()) ProcessEvents();
  }
  virtual void SetBusyPointer(bool busy) = 0;
  // Opens a document (or a folder) with the program the desktop associates with it; false when no program
  // could be started for it.
  virtual bool OpenDocument(const std::string& path) = 0;
  // Starts a program by its path, without a shell.
  virtual bool StartProgram(const std::string& path) = 0;

 private:
  EventGate gate_;
};

}  // namespace tolvane
