// The input blocker, the file validator, the process runner and the window
// look-ups, offscreen.
#include "widgets/tools.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "qt_test_main.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

// The blocker works for as long as it exists, so the inner block marks the blocked part, and the
// same button and timer are tried again after it.
TEST(InputBlocker, SwallowsClicksPassesTypingFiresTimersOnce) {
  QWidget window;
  auto* button = new QPushButton("press", &window);
  auto* edit = new QLineEdit(&window);
  edit->move(0, 40);
  window.show();
  QSignalSpy clicked(button, &QPushButton::clicked);
  QTimer timer;
  int ticks = 0;
  // The lambda holds a reference to ticks, which is declared after the timer; nothing runs the
  // event loop once the test body ends.
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  {
    qtu::CInputBlocker blocker;
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::RightButton);
    // Checked before typing, which must get through although clicks don't.
    EXPECT_EQ(clicked.count(), 0);
    QTest::keyClicks(edit, "typed");
    EXPECT_EQ(edit->text(), "typed");
    timer.start(1);
    // The first tick comes when the loaded machine gets round to it; later
    // ticks, had they passed, would follow within a few milliseconds.
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks > 0; }, 10000));
    // At an interval of 1 ms an unblocked timer would tick many times in this span, so a count
    // still at 1 shows that the later ticks were held back.
    QTest::qWait(60);
    EXPECT_EQ(ticks, 1);
  }
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  // The timer was never stopped, so ticks must come again by themselves once the blocker is gone.
  const int before = ticks;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > before; }, 10000));
}

TEST(FileValidator, AcceptsPathsRejectsWildcards) {
  qtu::CFileValidator validator(nullptr);
  EXPECT_EQ(validator.objectName(), "FileValidator");
  struct Row {
    QString input;
    QValidator::State state;
  };
  // Wildcards give Invalid rather than Intermediate, which makes a line edit refuse the character
  // as it is typed. Empty text is Acceptable, as are colons and backslashes.
  const Row rows[] = {{"", QValidator::Acceptable},
                      {"/lib/a.sym", QValidator::Acceptable},
                      {"C:\\lib\\a.sym", QValidator::Acceptable},
                      {"a?.sym", QValidator::Invalid},
                      {"a*.sym", QValidator::Invalid}};
  for (const Row& row : rows) {
    // validate takes both arguments by reference and could change them, hence the copy of the text
    // and the check that the position is still 2.
    QString input = row.input;
    int position = 2;
    EXPECT_EQ(validator.validate(input, position), row.state) << row.input.toStdString();
    EXPECT_EQ(position, 2);
  }
}

class RunProcess : public testkit::InWorkFolder {
 protected:
  // Each call overwrites the same script.sh, so a test can use one script at a time. The first
  // line and the execute right let the system start it like a program.
  std::string script(const std::string& body) {
    const fs::path path = folder_ / "script.sh";
    testkit::WriteWholeFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }
};

TEST_F(RunProcess, BothStreamsEndInTheLog) {
  const std::string log = (folder_ / "run.log").string();
  testkit::WriteWholeFile(log, "old content that is replaced\n");
  // The streams alternate, with a pause in the middle. The check below asks that each line is
  // present, not in which order they come.
  const std::string program = script("echo out-1\necho err-1 >&2\nsleep 0.05\necho out-2\necho err-2 >&2\n");
  EXPECT_TRUE(qtu::runProcess({program}, log));
  const std::string written = testkit::ReadWholeFile(log);
  for (const char* line : {"out-1\n", "err-1\n", "out-2\n", "err-2\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " missing from " << written;
  EXPECT_EQ(written.find("old content"), std::string::npos);
}

TEST_F(RunProcess, ExitStatusIsNotExamined) {
  const std::string log = (folder_ / "run.log").string();
  // The result is true in spite of exit code 3. "second word" arriving whole as $2 shows that
  // arguments are passed on without being split at blanks.
  EXPECT_TRUE(qtu::runProcess({script("echo \"$1 $2\"\nexit 3\n"), "first", "second word"}, log));
  EXPECT_EQ(testkit::ReadWholeFile(log), "first second word\n");
}

TEST_F(RunProcess, WithoutLogNothingIsWritten) {
  EXPECT_TRUE(qtu::runProcess({script("echo quiet\n")}, ""));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // the script only
}

TEST_F(RunProcess, UnstartableProgramGivesFalseAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  // A program that can't be started and an empty command both give false, and the log named here
  // must not be left behind.
  EXPECT_FALSE(qtu::runProcess({(folder_ / "no-such-program").string()}, (folder_ / "run.log").string()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(qtu::runProcess({}, ""));
  EXPECT_FALSE(fs::exists(folder_ / "run.log"));
}

TEST(WindowTitles, FindsTheApplicationsWindowsInOrder) {
  QWidget first;
  first.setWindowTitle("Symbol Editor - and.sym");
  first.show();
  QWidget untitled;
  untitled.show();
  QWidget second;
  second.setWindowTitle("Symbol Editor - or.sym");
  second.show();
  // Has a title but is no top-level window, so the list of titles leaves it out; so is the
  // untitled window, for its empty title.
  auto* child = new QWidget(&first);
  child->setWindowTitle("inner");

  const std::vector<std::string> titles = qtu::getTopLevelWindowTitles();
  EXPECT_EQ(titles, (std::vector<std::string>{"Symbol Editor - and.sym", "Symbol Editor - or.sym"}));
  EXPECT_EQ(qtu::findMatchingWindowTitles("Symbol Editor - .*"), titles);
  EXPECT_EQ(qtu::findMatchingWindowTitles(".*or\\.sym"), std::vector<std::string>{"Symbol Editor - or.sym"});
  EXPECT_TRUE(qtu::findMatchingWindowTitles("Symbol").empty());  // a whole match only
  // A pattern that is no valid expression gives an empty result and no exception.
  EXPECT_TRUE(qtu::findMatchingWindowTitles("(unclosed").empty());

  // The search stays below the given parent, so the same title isn't found under second. With a
  // null parent it covers the top-level windows.
  EXPECT_EQ(qtu::findChildWindow("inner", &first), child);
  EXPECT_EQ(qtu::findChildWindow("inner", &second), nullptr);
  EXPECT_EQ(qtu::findChildWindow("Symbol Editor - or.sym", nullptr), &second);
}

}  // namespace

// These tests create widgets, which need a QApplication.
QTU_TEST_MAIN(QApplication)
