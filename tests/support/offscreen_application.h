// The one QApplication of a benchmark that measures windows or drawing: on the offscreen
// platform, made by the first benchmark that needs it and kept until the process ends (its
// widgets may outlive any scope that could own it).
#pragma once

#include <QApplication>

#include <cstdlib>

namespace marlo::test {

inline void EnsureOffscreenApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "benchmarks";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // lives as long as the process
    }
}

}  // namespace marlo::test
