/*
 * Answers for an absent user: each dialog call records its request in a public vector, then takes
 * the front of the matching answer queue or falls back to a fixed reply. ProcessEvents advances a
 * counter and runs the actions that AtEventCall booked for that count, so scripted events land at
 * repeatable points inside long work.
 */
#include "platform/headless/HeadlessToolkit.h"

#include <algorithm>

namespace tolvane {

MessageAnswer HeadlessToolkit::ShowMessage(const std::string& text, MessageStyle style,
                                           const std::string& title) {
  Message m{text, style, title.empty() ? std::string(kProgramTitle) : title};
  messages.push_back(m);
  // The callback runs before the queue is looked at, so it can still supply the answer to this
  // very message.
  if (onMessage) onMessage(m);
  if (!answers.empty()) {
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (style) {
    case MessageStyle::YesNoDefaultNo:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Ok;
  }
}

std::optional<std::string> HeadlessToolkit::ChooseOpenFile(const OpenFileRequest& request) {
  openFileRequests.push_back(request);
  if (openFileAnswers.empty()) return std::nullopt;
  auto a = openFileAnswers.front();
  openFileAnswers.pop_front();
  return a;
}

std::optional<SaveMapChoice> HeadlessToolkit::ChooseSaveMap(const SaveMapRequest& request) {
  saveMapRequests.push_back(request);
  if (saveMapAnswers.empty()) return std::nullopt;
  auto a = saveMapAnswers.front();
  saveMapAnswers.pop_front();
  return a;
}

std::optional<Colour> HeadlessToolkit::ChooseColour(Colour initial) {
  colourRequests.push_back(initial);
  if (colourAnswers.empty()) return std::nullopt;
  auto a = colourAnswers.front();
  colourAnswers.pop_front();
  return a;
}

void HeadlessToolkit::AtEventCall(int n, std::function<void()> action) {
  // Stored as an absolute count: with eventCalls at 5, n = 2 runs at call 7. With n at 0 the count
  // has already passed and is not matched again.
  scheduled_.push_back({eventCalls + n, std::move(action)});
}

void HeadlessToolkit::ProcessEvents() {
  ++eventCalls;
  // Take the due actions out first: an action may itself run long work that processes events again.
  std::vector<std::function<void()>> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->call == eventCalls) {
      due.push_back(std::move(it->action));
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  // Actions of one call run in the order they were booked. A nested ProcessEvents raises
  // eventCalls too, so it uses up a call.
  for (auto& action : due) action();
}

bool HeadlessToolkit::OpenDocument(const std::string& path) {
  openedDocuments.push_back(path);
  return documentsOpen;
}

bool HeadlessToolkit::StartProgram(const std::string& path) {
  startedPrograms.push_back(path);
  return false;
}

}  // namespace tolvane
