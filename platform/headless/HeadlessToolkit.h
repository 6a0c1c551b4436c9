#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Toolkit.h"

namespace tolvane {

// A toolkit without a window system: dialogs are answered from queues that a test or tolvane-cli fills, every
// message is recorded, and ProcessEvents runs scripted events ("choose Abort Function at the third call").
class HeadlessToolkit : public Toolkit {
 public:
  struct Message {
    std::string text;
    MessageStyle style;
    std::string title;
  };

  MessageAnswer ShowMessage(const std::string& text, MessageStyle style,
                            const std::string& title = "") override;
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override;
  std::optional<SaveMapChoice> ChooseSaveMap(const SaveMapRequest& request) override;
  std::optional<Colour> ChooseColour(Colour initial) override;
  void ProcessEvents() override;
  void ProcessEventsIfDue() override { ProcessEvents(); }
  void SetBusyPointer(bool busy) override { busy_ = busy; }
  bool OpenDocument(const std::string& path) override;
  bool StartProgram(const std::string& path) override;

  // Answers, taken in order. Without a queued answer: OK/Cancel questions answer OK, Yes/No questions No,
  // file dialogs cancel and colour dialogs cancel.
  std::deque<MessageAnswer> answers;
  std::deque<std::optional<std::string>> openFileAnswers;
  std::deque<std::optional<Colour>> colourAnswers;
  std::deque<std::optional<SaveMapChoice>> saveMapAnswers;

  // Runs `action` during the n-th call of ProcessEvents from now (1 = the next call).
  void AtEventCall(int n, std::function<void()> action);

  // Called with each message as it is shown (tolvane-cli prints them).
  std::function<void(const Message&)> onMessage;

  std::vector<Message> messages;
  std::vector<OpenFileRequest> openFileRequests;
  std::vector<Colour> colourRequests;
  std::vector<SaveMapRequest> saveMapRequests;
  std::vector<std::string> openedDocuments;
  bool documentsOpen = true;  // what OpenDocument answers: whether the desktop has a program for them
  std::vector<std::string> startedPrograms;
  long long eventCalls = 0;
  bool busy_ = false;

 private:
  struct Scheduled {
    long long call;
    std::function<void()> action;
  };
  std::vector<Scheduled> scheduled_;
};

}  // namespace tolvane
