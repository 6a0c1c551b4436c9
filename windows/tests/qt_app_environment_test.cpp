// The test programs are made of the *_test.cpp files of their folder; this one brings in the environment
// that gives every window test one QApplication.
#include "windows/tests/QtAppEnvironment.cpp"  // NOLINT(bugprone-suspicious-include)
