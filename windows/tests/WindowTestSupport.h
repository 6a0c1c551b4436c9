#pragma once

#include <QApplication>
#include <string>
#include <vector>

#include "platform/qt/QtToolkit.h"

namespace tolvane::testing {

// The real toolkit, except that message boxes are recorded and answered at once instead of waiting for a
// click: Yes/No questions No, the others OK.
class RecordingToolkit : public QtToolkit {
 public:
  MessageAnswer ShowMessage(const std::string& text, MessageStyle style, const std::string&) override {
    messages.push_back(text);
    return style == MessageStyle::YesNoDefaultNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
  std::vector<std::string> messages;
};

// The one QApplication of a window test program.
inline QApplication& App() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "windows_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace tolvane::testing
