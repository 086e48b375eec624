/*
 * Exercises the console, the properties table and the pin list against a live editor instance,
 * without showing them. The tests act as a user would, by key presses and changed cells, and
 * compare what the widgets show with what the same interpreter or document reports. The fixture's
 * Tcl() evaluates directly, past the console, so it can prepare state and cross-check results.
 */
#include "editor_gui/Windows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "editor/FileMode.h"
#include "editor_test/gui.h"
#include "prop/CommonProperties.h"
#include "widgets/message_box.h"

namespace {

class Windows : public guitest::ViewFixture {
 protected:
  // Return is sent as a key event, so the line takes the console's own input path and enters its
  // history.
  static void Type(CConsole& console, const char* line) {
    console.input()->setText(line);
    QTest::keyClick(console.input(), Qt::Key_Return);
  }
};

TEST_F(Windows, ConsoleEvaluatesTheLineAndShowsTheResultOrTheError) {
  CConsole console(*instance, nullptr);
  ASSERT_EQ(Tcl("symbol new R1; symbol new R2"), "R2");

  Type(console, "symbol list");
  EXPECT_TRUE(console.output()->toPlainText().endsWith("% symbol list\nR1 R2")) << console.output()->toPlainText().toStdString();
  EXPECT_TRUE(console.input()->text().isEmpty());

  // The same command is evaluated directly first to learn the message, so the test does not depend
  // on its wording.
  const std::string message = Tcl("symbol attribute get NOSUCH").substr(7);  // the Tcl message, without "error: "
  Type(console, "symbol attribute get NOSUCH");
  EXPECT_TRUE(console.output()->toPlainText().endsWith(QString::fromStdString(message)));

  // Output of the interpreter reaches the console while it is attached.
  Tcl("puts {from the script}");
  EXPECT_TRUE(console.output()->toPlainText().contains("from the script"));

  // The history recalls the lines typed, the latest first.
  QTest::keyClick(console.input(), Qt::Key_Up);
  // Only the two typed lines are in the history; scripts run through Tcl() did not pass the input
  // field.
  EXPECT_EQ(console.input()->text(), "symbol attribute get NOSUCH");
  QTest::keyClick(console.input(), Qt::Key_Up);
  EXPECT_EQ(console.input()->text(), "symbol list");
  // The first Down returns to the later line, the second goes past it to an empty input.
  QTest::keyClick(console.input(), Qt::Key_Down);
  QTest::keyClick(console.input(), Qt::Key_Down);
  EXPECT_TRUE(console.input()->text().isEmpty());
}

TEST_F(Windows, PropertiesRefuseAValueTheirPropertyDoesNotTakeAndUndoAnEdit) {
  prop::CCommonPropertiersRepository repository;
  prop::SPropertyDefinition pins;
  pins.name = "PINCOUNT";
  pins.valueKind = prop::kIntegerValue;
  pins.firstSize = 10;
  pins.secondSize = 1;
  repository.add(pins);
  instance->propsSet(&repository);
  ASSERT_EQ(Tcl("symbol new R1; symbol attribute set PINCOUNT 2"), "2");

  // The window is built after the attribute is set, so its one row is there from the start.
  CPropertiesWnd properties(*instance);
  QTableWidget* table = properties.table();
  ASSERT_EQ(table->rowCount(), 1);
  QTableWidgetItem* value = table->item(0, CPropertiesWnd::kValue);
  EXPECT_EQ(value->text(), "2");

  qtu::ScriptedMessageBoxes boxes;
  // Setting an item's text makes the table report a change, just as an edit in the cell does.
  value->setText("12a");
  EXPECT_EQ(properties.lastError(), "expected integer value");
  // The item is fetched anew, so the check also holds if the row was rebuilt after the refusal.
  EXPECT_EQ(table->item(0, CPropertiesWnd::kValue)->text(), "2");
  EXPECT_EQ(Tcl("symbol attribute get PINCOUNT"), "2");
  ASSERT_EQ(boxes.shown().size(), 1u);

  table->item(0, CPropertiesWnd::kValue)->setText("14");
  EXPECT_EQ(Tcl("symbol attribute get PINCOUNT"), "14");
  // An accepted edit is one undo step: 2 became 14, and a single undo brings back 2.
  ASSERT_EQ(instance->getActiveDocument()->historyGet().undoDescriptions(1),
            std::vector<std::string>{"Set attribute PINCOUNT"});
  EXPECT_EQ(Tcl("symbol undo"), "");
  EXPECT_EQ(Tcl("symbol attribute get PINCOUNT"), "2");
}

TEST_F(Windows, PinListShowsThePinsOfTheActiveSymbol) {
  symedit::CPortList pins(*instance);
  // Without an active document the list is empty.
  EXPECT_EQ(pins.get_access()->ports(), std::vector<std::string>{});
  ASSERT_TRUE(symedit::exec_symedit_newsymbol("and2"));
  symedit::CSeDocument& document = *instance->getActiveDocument();
  document.replaceSymbol("and2", guitest::ReadSymbol(SKEDRA_TEST_DATA "/and2.sym"));
  // The content was replaced after the symbol became active, so the notice is sent by hand for the
  // list to read the pins again.
  instance->notifyGet().Notify(symedit::kActiveDocumentChanged, cpp::value_ptr());
  EXPECT_EQ(pins.get_access()->ports(), (std::vector<std::string>{"A", "B", "Y"}));
  // Rows follow the order of ports(), so row 2 is Y; column 1 holds the direction.
  EXPECT_EQ(pins.table()->item(2, 1)->text(), "OUT");

  EXPECT_FALSE(pins.get_access()->addPort("A", "IN"));  // listed already
  EXPECT_TRUE(pins.get_access()->removePort("B", "IN"));
  // B is gone already, so the second removal reports failure and leaves the list as it is.
  EXPECT_FALSE(pins.get_access()->removePort("B", "IN"));
  EXPECT_EQ(pins.get_access()->ports(), (std::vector<std::string>{"A", "Y"}));
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
