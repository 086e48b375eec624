#pragma once
// The main of a Qt test program: the application object first (on the
// offscreen platform unless another is asked for), then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <ostream>

// Failures show texts as texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

#define QTU_TEST_MAIN(Application, ...)                              \
  int main(int argc, char** argv) {                                  \
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);                     \
    Application app(__VA_ARGS__ __VA_OPT__(, ) argc, argv);          \
    ::testing::InitGoogleTest(&argc, argv);                          \
    return RUN_ALL_TESTS();                                          \
  }
