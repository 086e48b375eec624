/*
 * Runs the preferences dialog with a function in place of the user and checks the effects: the
 * page list, the autosave timer, the configuration news and the command states. Show() installs
 * that function and calls ShowPreferences, so each check after it sees the state once the dialog
 * has closed. The later tests work on a bare profile without the dialog and cover how appearance
 * categories are made from their tags. They rest on CAppearanceAdder, which gets the parent kind
 * when it is built and applies it to each element.
 */
#include "symedit/Preferences.h"

#include <QCheckBox>
#include <QTimer>

#include "editor_test/gui.h"
#include "editor/Settings.h"
#include "prop/CommonProperties.h"

namespace {

struct ConfigurationNews : notify::IInstanceNotify {
  void NotifyConfigurationChanged() override { ++count; }
  int count = 0;
};

// A target that enables the command "Probe", to see the commands refreshed.
struct Probe {
  void Execute() {}
};

class Preferences : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // Each entry is a name, its kinds and its property class. REFDES alone has kind 4, and VALUE
    // alone has class 1, so that the two filtered name lists can be told apart.
    for (const auto& [name, kinds, propertyClass] :
         std::vector<std::tuple<std::string, int, int>>{{"VALUE", 2, 1}, {"PINCOUNT", 2, 2}, {"TOL", 2, 3}, {"REFDES", 4, 2}}) {
      prop::SPropertyDefinition definition;
      definition.name = name;
      definition.kinds = kinds;
      definition.flags = 1;
      definition.propertyClass = propertyClass;
      repository.add(definition);
    }
    // The instance gets a pointer. The repository is a member of the fixture and so still exists
    // while the base class takes down.
    instance->propsSet(&repository);
    instance->registerNotify(&news);
  }
  void TearDown() override {
    instance->unregisterNotify(&news);
    // Resets the process-wide runner even when a test stops early.
    dlg::setDialogRunner(nullptr);
    EditorFixture::TearDown();
  }
  // Runs the dialog with `press` standing in for the user.
  void Show(std::function<int(dlg::KPreferences&)> press) {
    // The cast is unchecked and relies on ShowPreferences opening no other kind of dialog. `press`
    // is copied, since the runner stays installed after Show() returns.
    dlg::setDialogRunner([press](QDialog& dialog) { return press(static_cast<dlg::KPreferences&>(dialog)); });
    symedit::ShowPreferences(nullptr, autosave);
  }
  // Finds a page by its title and returns null when there is none, so a renamed page fails at its
  // first use.
  static dlg::KPreferencePage* Page(dlg::KPreferences& dialog, const QString& title) {
    for (dlg::KPreferencePage* page : dialog.pages())
      if (page->title() == title) return page;
    return nullptr;
  }

  prop::CCommonPropertiersRepository repository;
  ConfigurationNews news;
  QTimer autosave;
};

TEST_F(Preferences, NinePagesInOrderWithThePropertyNamesOfTheirKind) {
  QStringList titles;
  std::vector<std::string> defaults, numeric;
  Show([&](dlg::KPreferences& dialog) {
    for (auto* page : dialog.pages()) titles << page->title();
    // The names are copied out while the dialog is running, because its pages may not outlive it.
    defaults = static_cast<dlg::CAttrsPage*>(Page(dialog, "Symbol Default Properties"))->names();
    numeric = static_cast<dlg::CAttrsPage*>(Page(dialog, "Symbol SGX Properties"))->names();
    return QDialog::Rejected;
  });
  EXPECT_EQ(titles, QStringList({"General", "Display", "Printing", "Import/Export CSV", "Appearance", "Save",
                                 "Symbol Default Properties", "Symbol SGX Properties", "Keyboard Shortcuts"}));
  // All names of kind 2 in alphabetical order, not in the order they were added; REFDES is left
  // out.
  EXPECT_EQ(defaults, (std::vector<std::string>{"PINCOUNT", "TOL", "VALUE"}));
  // Of those names, only the ones of class 2 and 3 remain, so VALUE with class 1 drops out.
  EXPECT_EQ(numeric, (std::vector<std::string>{"PINCOUNT", "TOL"}));
}

TEST_F(Preferences, TurningAutosaveOffStopsTheRunningTimer) {
  // One minute is far longer than the test, so the timer stops because of the dialog and not by a
  // tick.
  autosave.start(60000);
  Show([](dlg::KPreferences& dialog) {
    QCheckBox* box = Page(dialog, "Save")->findChild<QCheckBox*>("bool.119");
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    dialog.accept();
    return dialog.result();
  });
  EXPECT_FALSE(SymbolConfig::GetMutable(instance->profileGet()).BoolGet(119));
  EXPECT_FALSE(autosave.isActive());
  EXPECT_EQ(news.count, 2);  // once by OK, once after the dialog
}

TEST_F(Preferences, CancelStillTellsTheConfigurationAndRefreshesTheCommands) {
  Probe owner;
  bsc::CCommandTargetImpl<Probe> target(&owner);
  // The entry makes the target able to carry out "Probe", which is what lets an update enable the
  // command.
  target.addEntry("Probe", std::make_shared<bsc::CCommandTargetImpl<Probe>::SEntry0>(&Probe::Execute));
  instance->commandsDispatcherGet().RegisterCommandTarget("probe", &target);
  commands.RegisterCommand("Probe");
  // Still disabled, although the target is registered: the state changes at the next update, and
  // here the dialog has to bring it about.
  ASSERT_FALSE(commands.state("Probe").enabled);

  Show([](dlg::KPreferences&) { return QDialog::Rejected; });
  EXPECT_EQ(news.count, 1);
  EXPECT_TRUE(commands.state("Probe").enabled);
  EXPECT_TRUE(autosave.isActive());  // autosave is on by default
  // Ten minutes in milliseconds, 600000. The test never starts the timer itself, so both values
  // come from ShowPreferences.
  EXPECT_EQ(autosave.interval(), 10 * 60000);
  // The target is local, so the dispatcher has to let go of it before the test returns.
  instance->commandsDispatcherGet().UnregisterCommandTarget("probe");
}

TEST_F(Preferences, ConfigurationNewsMakeTheEditedSelectionColourTheOneInUse) {
  res::CConfiguration& view = SymbolConfig::GetMutable(instance->profileGet());
  view.ColorSet(38, cpp::CColor(1, 2, 3));
  // Called directly, without a main window, to check the copy from colour 38 to 37 apart from the
  // news that sets it off.
  symedit::ApplyConfigurationChanged(*instance);
  EXPECT_EQ(view.ColorGet(37), cpp::CColor(1, 2, 3));
}

// One row of the table below: the input is the parent kind, tag and set, the expected result is
// the kind and flag. `name` becomes part of the test's name, so it has to be unique and made of
// letters and digits.
struct Category {
  const char* name;
  int parentKind;
  const char* tag;
  const char* set;
  const char* kind;
  bool flag;
};

class AppearanceAdder : public ::testing::TestWithParam<Category> {};

// The flag marks a style or font whose set is not the one of its flow. In the rows below, kind 2
// goes with "lm", so a font with "sk" is flagged and one with "lm" is not; kind 1 flags a style
// with "lm"; kind 0 flags neither. Colours stay unflagged even when the set differs, and tags
// match in any case.
TEST_P(AppearanceAdder, MakesTheCategoryOfTheTagWithTheFlowsFlag) {
  res::CProfile profile;
  symedit::CAppearanceAdder adder(GetParam().parentKind);
  const dlg::SCategoryElement element{GetParam().tag, {{"name", "Pins"}, {"set", GetParam().set}}};
  const auto category = adder.createCategory(nullptr, element, profile);
  EXPECT_STREQ(category->kind(), GetParam().kind);
  EXPECT_EQ(category->flag(), GetParam().flag);
  EXPECT_EQ(category->name(), "Pins");
}

INSTANTIATE_TEST_SUITE_P(
    Tags, AppearanceAdder,
    ::testing::Values(Category{"StandAloneStyle", 0, "symeditstyle", "sk", "KSkStyleCategory", false},
                      Category{"StandAloneFont", 0, "symeditfont", "lm", "KSkFontCategory", false},
                      Category{"LibraryFontOfItsOwnSet", 2, "symeditfont", "lm", "KSkFontCategory", false},
                      Category{"LibraryFontOfTheOtherSet", 2, "symeditfont", "sk", "KSkFontCategory", true},
                      Category{"DatabaseStyle", 1, "SymeditStyle", "lm", "KSkStyleCategory", true},
                      Category{"ColourNeverFlagged", 2, "color", "sk", "KColorCategory", false},
                      Category{"Font", 4, "FONT", "", "KFontCategory", false},
                      Category{"PenBrush", 3, "penbrush", "", "KPenBrushCategory", false}),
    [](const ::testing::TestParamInfo<Category>& info) { return std::string(info.param.name); });

TEST(AppearancePage, AnUnknownCategoryFailsWithItsTag) {
  const auto folder = testkit::FreshTestFolder("appearance");
  // The first element is a valid colour, so the failure has to come from the second one and name
  // its tag.
  testkit::WriteWholeFile(folder / "appearance.xml",
                          "<appearance><color name=\"a\" set=\"\"/><bogus name=\"b\" set=\"\"/></appearance>\n");
  res::CProfile profile;
  symedit::CAppearanceAdder adder(0);
  try {
    dlg::KAppearancePage page("Appearance", nullptr, profile.Get("SymbolView"), profile.Get("SymbolFormat"), adder,
                              profile, (folder / "appearance.xml").string());
    // Reached only when the page was built without an exception; without this line the test would
    // pass in that case.
    ADD_FAILURE() << "no error";
  } catch (const dlg::appearance_category_error& error) {
    EXPECT_STREQ(error.what(), "Unknown category type bogus");
  }
  std::filesystem::remove_all(folder);
}

// Reads the description from the install folder, so the count and the positions below have to
// change together with that file.
TEST(AppearancePage, TheInstalledDescriptionGivesEveryCategory) {
  res::CProfile profile;
  symedit::CAppearanceAdder adder(2);
  dlg::KAppearancePage page("Appearance", nullptr, profile.Get("SymbolView"), profile.Get("SymbolFormat"), adder,
                            profile, guitest::InstallDir() + "/data/appearance.xml");
  ASSERT_EQ(page.categories().size(), 10u);
  EXPECT_STREQ(page.categories()[6]->kind(), "KSkStyleCategory");
  EXPECT_TRUE(page.categories()[6]->flag());    // set "sk" in the "lm" flow
  EXPECT_FALSE(page.categories()[8]->flag());   // set "lm"
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
