// The pieces of the event-storm test: a toolkit that fires seeded random window events whenever the engine
// lets events run, and the checks of what a storm may leave behind.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/qt/QtToolkit.h"
#include "shell/MenuTree.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"

namespace tolvane::storm {

// The real toolkit with the user replaced: every time the engine lets window events run, `burst` fires a few
// random events first; dialogs are answered at once and recorded.
class StormToolkit : public QtToolkit {
 public:
  std::function<void()> burst;
  std::string logPath;

  // The engine's throttle would make the number of yields depend on the machine's speed; here every record
  // yields, so a seed replays the same storm.
  void ProcessEventsIfDue() override { ProcessEvents(); }
  void ProcessEvents() override {
    // Events that arrive inside events (a resize whose meridians yield again) may storm once more, no deeper.
    if (burst && depth_ < 2) {
      ++depth_;
      burst();
      --depth_;
    }
    QtToolkit::ProcessEvents();
  }
  MessageAnswer ShowMessage(const std::string& text, MessageStyle style, const std::string&) override {
    messages.push_back(text);
    if (style == MessageStyle::YesNoDefaultNo) return MessageAnswer::No;
    return MessageAnswer::Ok;
  }
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override {
    ++dialogsAsked;
    if (askedWhileBusy) askedWhileBusy();
    return logPath.empty() ? std::nullopt : std::optional<std::string>(logPath);
  }
  std::optional<Colour> ChooseColour(Colour) override {
    ++dialogsAsked;
    if (askedWhileBusy) askedWhileBusy();
    return colourAnswer;
  }
  std::optional<Colour> colourAnswer;  // what the colour dialog answers (Cancel when empty)
  bool OpenDocument(const std::string& path) override {
    documents.push_back(path);
    return true;
  }
  bool StartProgram(const std::string& path) override {
    documents.push_back(path);
    return false;
  }

  std::function<void()> askedWhileBusy;
  std::vector<std::string> messages, documents;
  int dialogsAsked = 0;

 private:
  int depth_ = 0;
};

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every line of the settings file is a section line or a key line with CR LF, and a fresh reader gives every
// key the value its line holds (the first one of a section and key).
inline std::string SettingsFileProblem(const std::string& path) {
  const std::string text = testing::ReadFileBytes(path);
  if (text.empty()) return "the settings file is empty or missing";
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return "the last line has no CR LF";
  IniFile fresh(path, IniFile::Mode::MemoryOnly);
  std::set<std::pair<std::string, std::string>> seen;
  std::string section;
  size_t keys = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t eol = text.find("\r\n", pos);
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 2;
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos)
      return "a bare line break in: " + line;
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) return "not a key line: " + line;
    const std::string key = line.substr(0, eq);
    if (!seen.insert({Lower(section), Lower(key)}).second) continue;
    ++keys;
    std::string value = line.substr(eq + 1);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (value.size() > 511) value.resize(511);
    const std::string read = fresh.ReadIniString(section, key, "\x01");
    if (read != (value.empty() ? "\x01" : value))
      return "[" + section + "] " + key + " reads back as " + read;
  }
  if (keys < 50) return "only " + std::to_string(keys) + " keys";
  return "";
}

// What `unzip -t` says of every KMZ file of a folder; empty when all of them test clean.
inline std::string BrokenKmzFiles(const std::filesystem::path& folder) {
  std::string broken;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".kmz") continue;
    const std::string command = "unzip -tq '" + entry.path().string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) broken += entry.path().filename().string() + " ";
  }
  return broken;
}

template <typename T>
T* FindWindowChild(const char* window, const QString& child) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(window) && w->isVisible())
      if (T* c = w->findChild<T*>(child)) return c;
  return nullptr;
}

inline QWidget* FindVisibleWindow(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace tolvane::storm
