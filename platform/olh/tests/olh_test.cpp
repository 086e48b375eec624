// Topics shown from the help folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTextBrowser>

#include "olh/olh.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"

namespace {

// Gives each test its own help folder and removes the windows it left open, since both the folder
// override and the help window outlive a single test.
class Help : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    olh::SetHelpFolder((folder_ / "help").string());
  }
  void TearDown() override {
    olh::SetHelpFolder("");
    // Deleting the help window clears the shared pointer; when no page was shown this deletes
    // null, which does nothing. The list of top-level widgets is taken afterwards, so it can't
    // name the deleted window again.
    delete olh::HelpWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) delete window;
    InWorkFolder::TearDown();
  }
};

TEST_F(Help, ShowsTheTopicsPageWithItsTitle) {
  testkit::WriteWholeFile(folder_ / "help" / "trans" / "TOPIC.html",
                          "<html><head><title>The topic</title></head><body><p>Text of the topic</p></body></html>");
  EXPECT_EQ(OlhHelpCall("trans", "TOPIC", 0), 1);
  auto* window = qobject_cast<QTextBrowser*>(olh::HelpWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "The topic");
  EXPECT_TRUE(window->toPlainText().contains("Text of the topic"));
}

TEST_F(Help, ATopicWithoutAPageIsNamedInAMessage) {
  // A plain name without a file, a name with a separator and an empty name all take the message
  // branch. The second is refused for its slash, before any file is looked for.
  for (const char* topic : {"MISSING", "../trans/TOPIC", ""}) {
    EXPECT_EQ(OlhHelpCall("trans", topic, 0), 0) << topic;
  }
  EXPECT_EQ(olh::HelpWindow(), nullptr);
  QMessageBox* box = nullptr;
  // Three boxes are open by now. The last one found will do, because each names the same book.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "olh_missing") box = qobject_cast<QMessageBox*>(window);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("trans"));
}

TEST(HelpFolder, IsBesideTheProgramByDefault) {
  EXPECT_EQ(olh::HelpFolder(), QCoreApplication::applicationDirPath().toStdString() + "/help");
}

}  // namespace

// The platform is set before QApplication is built, which reads it then; the 0 keeps a value
// already in the environment.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
