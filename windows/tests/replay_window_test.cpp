// View -> Replay in the window: the time bar under the map plays the plotted log, its slider and caption
// follow the replayed time, and stopping gives back the map of the whole span; File -> Save Replay As writes
// the video as tolvane-cli replay does.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/MenuTree.h"
#include "shell/Session.h"
#include "testsupport/ProgramFiles.h"
#include "testsupport/TempDir.h"
#include "windows/Application.h"
#include "windows/ReplayBar.h"
#include "windows/tests/WindowTestSupport.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Save Replay As's dialog answered with a file of the test's folder.
class ReplayToolkit : public testing::RecordingToolkit {
 public:
  std::optional<SaveMapChoice> ChooseSaveMap(const SaveMapRequest& request) override {
    requests.push_back(request.title);
    if (answer.empty()) return std::nullopt;
    return SaveMapChoice{.path = answer, .width = 200};
  }
  std::string answer;
  std::vector<std::string> requests;
};

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 256> buf;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

class ReplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::App();
    testing::CopyProgramFiles(dir_.Path(), {"Mapper.pnt", "paintma.txt", "Relief.jpg"});
    log_ = testing::CopySampleLog(dir_.Path());
    WriteFileBytes(dir_.File("Tolvane.ini"),
                   "[Globals]\r\nMyCall=K1ABC\r\nLatitude=42.36\r\nLongitude=-71.06\r\n"
                   "[GCMapOptions]\r\nMarker=Large\r\n");
    app_ = std::make_unique<Application>(session_, toolkit_);
    app_->Start();
    app_->LoadLog(log_);
    WaitForQuiet();
    ASSERT_TRUE(session_.LogPlotted);
    bar_ = app_->Main().findChild<ReplayBar*>(QStringLiteral("replayBar"));
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    if (app_) app_->Main().close();
  }
  void WaitForQuiet() {
    QTest::qWait(Application::kResizeSettleMs + 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->LongWorkRunning(); }, 20000));
  }
  void Trigger(MenuId id) {
    QAction* action = app_->Main().Action(id);
    ASSERT_NE(action, nullptr);
    action->trigger();
  }

  TempDir dir_;
  ReplayToolkit toolkit_;
  IniFile ini_{dir_.File("Tolvane.ini")};
  Session session_{toolkit_, ini_, dir_.Path()};
  std::unique_ptr<Application> app_;
  std::string log_;
  ReplayBar* bar_ = nullptr;
};

TEST_F(ReplayWindowTest, TheBarPlaysTheLogAndStoppingGivesTheWholeMapBack) {
  const QImage whole = session_.visibleMap.Image().copy();
  ASSERT_FALSE(bar_->isVisible());
  Trigger(MenuId::Replay);
  ASSERT_TRUE(bar_->isVisible());
  ASSERT_TRUE(bar_->Replaying());
  EXPECT_NE(bar_->Caption()->text().indexOf(QStringLiteral(" 0 QSOs")), -1)
      << bar_->Caption()->text().toStdString();
  EXPECT_NE(session_.visibleMap.Image(), whole) << "no marker at the start of the span";

  // The sample log's year fitted into 5 seconds: after a second the slider has moved and QSOs are shown.
  bar_->Speed()->setCurrentIndex(3);
  QTest::qWait(1000);
  EXPECT_GT(bar_->Slider()->value(), 0);
  EXPECT_EQ(bar_->Caption()->text().indexOf(QStringLiteral(" 0 QSOs")), -1)
      << bar_->Caption()->text().toStdString();

  // Paused half-way, the window resized: the replay's frame comes back once the map is drawn at its size.
  bar_->PlayButton()->click();
  bar_->Slider()->setValue(bar_->Slider()->maximum() / 2);
  const QSize before = session_.visibleMap.Image().size();
  app_->Main().resize(app_->Main().width() - 60, app_->Main().height());
  QTest::qWait(Application::kResizeSettleMs + 400);
  const QImage shown = session_.visibleMap.Image().copy();
  ASSERT_NE(shown.size(), before);
  bar_->Player().Paint();
  EXPECT_EQ(shown, session_.visibleMap.Image())
      << "the paused replay's frame at the new size, not the whole map";

  // Dragged to the end: every QSO, then Stop: the map of the whole span as it was.
  bar_->Slider()->setValue(bar_->Slider()->maximum());
  EXPECT_NE(bar_->Caption()->text().indexOf(QStringLiteral(" 313 QSOs")), -1)
      << bar_->Caption()->text().toStdString();
  Trigger(MenuId::Replay);
  EXPECT_FALSE(bar_->isVisible());
  EXPECT_FALSE(bar_->Replaying());
  app_->Main().resize(app_->Main().width() + 60, app_->Main().height());
  QTest::qWait(Application::kResizeSettleMs + 400);
  EXPECT_EQ(session_.visibleMap.Image(), whole);
}

TEST_F(ReplayWindowTest, ANewPlotEndsTheReplayAndSaveReplayAsWritesTheVideo) {
  Trigger(MenuId::Replay);
  ASSERT_TRUE(bar_->Replaying());
  app_->LoadLog(log_);
  WaitForQuiet();
  EXPECT_FALSE(bar_->Replaying()) << "the replay's QSOs are gone";
  EXPECT_FALSE(bar_->isVisible());

  toolkit_.answer = dir_.File("replay.gif");
  bar_->Speed()->setCurrentIndex(3);  // the span fitted into 5 seconds, and the last frame held for 2
  bar_->findChild<QSpinBox*>(QStringLiteral("replayFitSeconds"))->setValue(5);
  Trigger(MenuId::SaveReplayAs);
  WaitForQuiet();
  ASSERT_EQ(toolkit_.requests.size(), 1u);
  ASSERT_TRUE(std::filesystem::exists(toolkit_.answer))
      << (toolkit_.messages.empty() ? "" : toolkit_.messages.back());
  EXPECT_EQ(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                   "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                   toolkit_.answer + "'"),
            "gif,200,200,210");
}

}  // namespace
}  // namespace tolvane
