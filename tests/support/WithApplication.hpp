#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace morvane::test {

// A test with the application object that event loops, timers and child processes need.
class WithApplication : public ::testing::Test {
protected:
    int argc = 1;
    char name[16] = "morvane_tests";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

} // namespace morvane::test
