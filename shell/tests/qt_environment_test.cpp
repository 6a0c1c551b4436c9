// The test programs are made of the *_test.cpp files of their folder; this one brings in the environment
// that gives every test of the program a QGuiApplication.
#include "map/tests/QtTestEnvironment.cpp"  // NOLINT(bugprone-suspicious-include)
