// The window tests need one QApplication for the whole program. This environment makes it, on the offscreen
// platform unless another one is chosen (QT_QPA_PLATFORM=xcb under Xvfb for screenshots), before the first
// test runs, unless the program already has one.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QApplication keeps references to these for its whole life.
  int argc_ = 1;
  char programName_[16] = "windows_tests";
  char* argv_[2] = {programName_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const ::testing::Environment* const kQtAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
