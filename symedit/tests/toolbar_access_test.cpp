/*
 * Checks that combo boxes and labels of the toolbars can be filled, read and watched by name.
 * SetUp loads the commands first, builds the toolbars from them and then makes the access object
 * over the resources that hold the widgets. The tests either change a widget through the access
 * object and look at the widget, or act on the widget and look at what a registered callback
 * logged.
 */
#include "symedit/ToolbarAccess.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include "editor_test/gui.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/GuiResources.h"

namespace {

using Texts = std::vector<std::string>;

struct Callback : symedit::IComboCallback {
  void activated(int index) override { log.push_back("activated " + std::to_string(index)); }
  void textEdited() override { log.push_back("edited"); }
  Texts log;
};

class ToolbarAccess : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    resources = std::make_unique<bsc::CGuiResources>(guitest::InstallDir());
    window = std::make_unique<QMainWindow>();
    bsc::AttachWindowSide(commands, *resources);
    commands.LoadCommands(window.get(), 0);
    resources->loadToolbars(*window, commands, instance->profileGet(), 0);
    access = std::make_unique<symedit::CToolbarAccess>(*resources);
    window->show();
  }
  void TearDown() override {
    // The access object works on widgets of the window, so it goes before the window does.
    access.reset();
    window.reset();
    EditorFixture::TearDown();
  }
  QComboBox* Combo(const char* name) { return resources->GetComboBoxes().at(name); }
  Texts Items(const char* name) {
    Texts items;
    for (int i = 0; i < Combo(name)->count(); ++i) items.push_back(Combo(name)->itemText(i).toStdString());
    return items;
  }

  std::unique_ptr<bsc::CGuiResources> resources;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<symedit::CToolbarAccess> access;
};

TEST_F(ToolbarAccess, FillsAndReadsCombosByNameIgnoringCase) {
  access->addComboItems("gridstepcombo", {"10", "1", "2"});
  // An item is left out when one already there begins with it: "1" is dropped because of "10",
  // while "2" matches nothing and is added.
  EXPECT_EQ(Items("GridStepCombo"), (Texts{"10", "2"}));  // "10" begins with "1"

  access->setComboText("GridStepCombo", "2");
  EXPECT_EQ(Items("GridStepCombo"), (Texts{"10", "2"}));
  EXPECT_EQ(access->comboText("GridStepCombo"), "2");
  // A text already in the list, like "2" above, is only selected. "25" is not there, so it is
  // appended and becomes the current text.
  access->setComboText("GridStepCombo", "25");
  EXPECT_EQ(Items("GridStepCombo"), (Texts{"10", "2", "25"}));
  EXPECT_EQ(access->comboText("GRIDSTEPCOMBO"), "25");

  access->insertComboItemFirst("GridStepCombo", "5");
  // "5" was new and went to the front; "10" is already in the list, so it is neither added twice
  // nor moved.
  access->insertComboItemFirst("GridStepCombo", "10");
  EXPECT_EQ(Items("GridStepCombo"), (Texts{"5", "10", "2", "25"}));
  access->setComboCurrentItem("GridStepCombo", 1);
  EXPECT_EQ(access->comboText("GridStepCombo"), "10");

  access->clearCombo("GridStepCombo");
  EXPECT_EQ(Items("GridStepCombo"), Texts{});
  // An unknown name reads as an empty text and raises no error.
  EXPECT_EQ(access->comboText("NoSuchCombo"), "");

  access->setComboEnabled("PinTypeCombo", false);
  EXPECT_FALSE(Combo("PinTypeCombo")->isEnabled());
  access->setLabelText("gridstepcombolabel", "Step:");
  access->setLabelEnabled("GridStepComboLabel", false);
  QLabel* label = resources->GetLabels().at("GridStepComboLabel");
  EXPECT_EQ(label->text(), "Step:");
  EXPECT_FALSE(label->isEnabled());
}

TEST_F(ToolbarAccess, CallbacksHearChoicesAndTheEndOfEdits) {
  Callback first, second;
  EXPECT_FALSE(access->registerComboCallback("NoSuchCombo", &first));
  ASSERT_TRUE(access->registerComboCallback("FontSizeCombo", &first));  // editable in the toolbar file
  // A combo box takes one callback, and the name is matched without regard to case, so this second
  // registration is refused.
  EXPECT_FALSE(access->registerComboCallback("fontsizecombo", &second));  // the first stays

  access->addComboItems("FontSizeCombo", {"8", "10"});
  emit Combo("FontSizeCombo")->activated(1);
  // Only the choice is logged; filling the box with items just before must not count as one.
  EXPECT_EQ(first.log, Texts{"activated 1"});
  EXPECT_TRUE(second.log.empty());

  first.log.clear();
  QLineEdit* editor = Combo("FontSizeCombo")->lineEdit();
  ASSERT_NE(editor, nullptr);
  // (The combo box itself also takes Return as a choice of its current item.)
  auto edits = [](const Callback& c) { return std::count(c.log.begin(), c.log.end(), "edited"); };
  emit editor->returnPressed();
  // Only "edited" entries are counted, since Return may also log a choice.
  EXPECT_EQ(edits(first), 1);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // sendEvent delivers at once, so the callback has run before the next check. Leaving the field
  // ends an edit just as Return does, hence the second entry.
  QApplication::sendEvent(editor, &out);
  EXPECT_EQ(edits(first), 2);

  // A combo box made editable after its callback was registered reports no edits.
  Callback late;
  ASSERT_TRUE(access->registerComboCallback("PinSideCombo", &late));
  // A QComboBox has a line edit only while it is editable, so there was none to watch at
  // registration. Code that needs edit reports must make the box editable first.
  access->setComboEditable("PinSideCombo", true);
  QLineEdit* sideEditor = Combo("PinSideCombo")->lineEdit();
  ASSERT_NE(sideEditor, nullptr);
  emit sideEditor->returnPressed();
  QApplication::sendEvent(sideEditor, &out);
  EXPECT_EQ(edits(late), 0);
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
