// Text drawing needs a QGuiApplication (the font database lives there). This environment makes one, on the
// offscreen platform, before the first test runs, unless the test program already has one.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace {

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // QGuiApplication keeps references to these for its whole life.
  int argc_ = 1;
  char programName_[16] = "tolvane-tests";
  char* argv_[2] = {programName_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

const ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace
