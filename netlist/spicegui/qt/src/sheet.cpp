// The property sheet and its pages.
#include "spicegui_qt/sheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWhatsThis>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>

#include <olh/olh.h>

#include "spicegui/help.h"
#include "spicegui/import_settings.h"
#include "spicegui/messages.h"
#include <port/text.h>

// The resources of a static library are registered by name.
static void InitProgramResources() { Q_INIT_RESOURCE(wirebench); }

namespace wirebench {

namespace {

// This overload and the next carry text between the settings and the controls, both as UTF-8, so a
// value that is shown and read back unchanged stays the same.
QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Names the widget by its resource number and hands it back with its own type, so it can wrap a
// `new` in place. The number matters beyond lookup: the sheet's constructor installs its What's
// This filter on children whose name reads as a number.
template <class Widget>
Widget* Control(int id, Widget* widget) {
  widget->setObjectName(QString::number(id));
  return widget;
}

QLabel* Label(int id, const char* text) { return Control(id, new QLabel(QString::fromUtf8(text))); }

// With auto-default off, focusing such a button does not take Enter away from the sheet's default
// button, Create Netlist.
QPushButton* Button(int id, const char* text) {
  QPushButton* button = Control(id, new QPushButton(QString::fromUtf8(text)));
  button->setAutoDefault(false);
  return button;
}

// A row of a grid: the label, the edit and, when `browse` is given, a Browse
// button that calls it.
template <class Page>
void FieldRow(QGridLayout* layout, int row, QLabel* label, QLineEdit* edit, Page* page, int browseId = 0,
              void (Page::*browse)() = nullptr) {
  layout->addWidget(label, row, 0);
  layout->addWidget(edit, row, 1);
  // Rows without a chooser, such as the design level, stop here and leave the third column empty.
  if (browse == nullptr) return;
  QPushButton* button = Button(browseId, "Browse");
  layout->addWidget(button, row, 2);
  // The page is the context object of the connection, so the connection ends with the page and the
  // lambda cannot run on a destroyed one.
  QObject::connect(button, &QPushButton::clicked, page, [page, browse] { (page->*browse)(); });
}

struct RadioRow {
  int id;
  const char* text;
};

// A radio group whose button ids are the setting's values 0, 1, ...
template <std::size_t N>
QButtonGroup* RadioGroup(QWidget* owner, QLayout* layout, const RadioRow (&rows)[N]) {
  // The group is owned by the page and the buttons are parented through the layout, so nothing
  // here is deleted by hand.
  auto* group = new QButtonGroup(owner);
  for (std::size_t value = 0; value < N; ++value) {
    QRadioButton* button = Control(rows[value].id, new QRadioButton(QString::fromUtf8(rows[value].text)));
    // The position in the list is the stored value: {1016, "PSPICE"} comes second in the simulator
    // group and gets id 1, which is kPspice. Reordering or inserting rows would change the meaning
    // of saved settings.
    group->addButton(button, static_cast<int>(value));
    layout->addWidget(button);
  }
  return group;
}

// Checks the button of the value, or none when the value has no button.
void Check(QButtonGroup* group, int value) {
  // A value can lack a button, for example simulator 6 (kAtt), which comes only from a switch
  // letter. group->button then returns null and the code below clears the group.
  if (QAbstractButton* button = group->button(value)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // the loop and put back afterwards.
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

// The checked value, or the setting as it was when no button is checked.
int Checked(const QButtonGroup* group, int unchanged) {
  // checkedId is -1 when nothing is checked. Together with Check this lets a value without a
  // button survive the round trip: simulator 6 is shown as no choice and read back as 6 until the
  // user picks another.
  const int id = group->checkedId();
  return id < 0 ? unchanged : id;
}

}  // namespace

QIcon ProgramIcon() {
  // Without this registration the icon path below would find nothing, as the linker may drop a
  // static library's resources. The helper sits outside the namespace because Q_INIT_RESOURCE
  // cannot be used inside one, and calling it repeatedly does no harm.
  InitProgramResources();
  return QIcon(QStringLiteral(":/wirebench/wirebench.png"));
}

// The box is modal, so the caller goes on only after the user has closed it. A null parent gives a
// free-standing box.
void MessageBoxReporter::Report(const std::string& message) {
  QMessageBox::information(parent_, QString::fromUtf8(kApplicationName), Text(message));
}

// ---- Basic -------------------------------------------------------------------

BasicPageWidget::BasicPageWidget(BasicPage& basic, Choosers& choosers, Reporter& reporter,
                                 std::function<void()> projectChosen, QWidget* parent)
    : SheetPage(parent),
      basic_(basic),
      choosers_(choosers),
      reporter_(reporter),
      projectChosen_(std::move(projectChosen)) {
  setObjectName(QString::number(BasicPage::kDialogId));
  auto* layout = new QGridLayout(this);
  project_ = Control(1065, new QLineEdit);
  // The project changes through OnBrowseProject, which also moves the current folder. That is why
  // TransferFromControls does not read this field back.
  project_->setReadOnly(true);
  design_ = Control(1036, new QLineEdit);
  level_ = Control(1054, new QLineEdit);
  FieldRow(layout, 0, Label(1068, "Current Project :"), project_, this, 1034, &BasicPageWidget::OnBrowseProject);
  FieldRow(layout, 1, Label(1069, "Design Name :"), design_, this, 1033, &BasicPageWidget::OnBrowseDesign);
  FieldRow(layout, 2, Label(1070, "Netlist Design to Level :"), level_, this);

  auto* format = Control(1072, new QGroupBox(QStringLiteral("Netlist Format")));
  auto* formatLayout = new QVBoxLayout(format);
  simulator_ = RadioGroup(this, formatLayout,
                          {{1085, "Intusoft"}, {1016, "PSPICE"}, {1017, "HSPICE/T-Spice"},
                           {1020, "Voltra"}, {1018, "Dracula"}, {1019, "SPICE2G6"}});
  invoke_ = Control(1087, new QCheckBox(QStringLiteral("Invoke Intusoft After Netlisting")));
  // Though hidden, the box still carries runbriscaspice: ToControls sets it and
  // TransferFromControls reads it, so it has to stay in step with the setting.
  invoke_->setVisible(false);
  formatLayout->addWidget(invoke_);
  layout->addWidget(format, 3, 0, 1, 3);

  modeBox_ = Control(1071, new QGroupBox(QStringLiteral("Simulator Mode")));
  auto* modeLayout = new QVBoxLayout(modeBox_);
  mode_ = RadioGroup(this, modeLayout, {{1041, "Streaming"}, {1039, "Interactive"}, {1040, "Batch"}});
  for (QAbstractButton* button : mode_->buttons()) button->setEnabled(false);
  modeBox_->setVisible(false);
  layout->addWidget(modeBox_, 4, 0, 1, 3);
  layout->setRowStretch(5, 1);

  // The click is stored at once, because UpdateInvokeCheck decides from the settings, not from the
  // buttons. idClicked reports user clicks only, so setting buttons from Check does not come back
  // through here.
  connect(simulator_, &QButtonGroup::idClicked, this, [this](int value) {
    basic_.Settings().simulator = value;
    UpdateInvokeCheck();
  });
  connect(mode_, &QButtonGroup::idClicked, this, [this](int value) { basic_.Settings().ostrelflag = value; });
  connect(invoke_, &QCheckBox::clicked, this, [this] { OnInvokeCheck(); });
}

// The page logic has already cleared runbriscaspice when it answers that the box is disabled. The
// box must be unchecked too, or the next TransferFromControls would write 1 back.
void BasicPageWidget::UpdateInvokeCheck() {
  invoke_->setEnabled(basic_.UpdateInvokeCheck());
  if (!invoke_->isEnabled()) invoke_->setChecked(false);
}

void BasicPageWidget::OnInvokeCheck() {
  TransferFromControls();
  for (QAbstractButton* button : mode_->buttons()) button->setEnabled(basic_.ModeButtonsEnabled());
}

// Overwrites whatever was typed into the controls, so callers that must keep pending input run
// TransferFromControls first.
void BasicPageWidget::ToControls() {
  const BasicSettings& settings = basic_.Settings();
  project_->setText(Text(settings.currentProject));
  design_->setText(Text(settings.designName));
  level_->setText(Text(settings.level));
  Check(simulator_, settings.simulator);
  invoke_->setChecked(settings.runbriscaspice != 0);
  Check(mode_, settings.ostrelflag);
  // Comes after the box is set, since it may correct it: with simulator 1 (PSPICE) and
  // runbriscaspice 1 the box is first checked, then cleared and disabled, and the setting becomes
  // 0.
  UpdateInvokeCheck();
}

void BasicPageWidget::OnShowWindow() {
  // The page logic runs first because it may empty the design name or change the project text, and
  // ToControls at the end has to show the result.
  basic_.OnShowWindow();
  modeBox_->setVisible(false);
  for (QAbstractButton* button : mode_->buttons()) {
    button->setVisible(false);
    button->setEnabled(basic_.ModeButtonsEnabled());
  }
  ToControls();
}

// Nothing on this page can be invalid, so leaving it is never refused. Radio groups go through
// Checked to keep a value that has no button.
bool BasicPageWidget::TransferFromControls() {
  BasicSettings& settings = basic_.Settings();
  settings.designName = Text(design_);
  settings.level = Text(level_);
  settings.simulator = Checked(simulator_, settings.simulator);
  settings.runbriscaspice = invoke_->isChecked() ? 1 : 0;
  settings.ostrelflag = Checked(mode_, settings.ostrelflag);
  return true;
}

void BasicPageWidget::OnBrowseDesign() {
  // Made once and owned by the page, so the design list survives between openings; Prepare decides
  // whether it must be refilled.
  if (fileOpen_ == nullptr) fileOpen_ = new FileOpen(this);
  fileOpen_->Prepare();
  if (choosers_.Run(*fileOpen_) != QDialog::Accepted) return;
  // The order matters. The transfer saves a level typed but not yet stored, and also writes the
  // old text of the design field into designName, so the chosen name has to be assigned after it
  // and shown last.
  TransferFromControls();
  basic_.Settings().designName = fileOpen_->DesignName();
  ToControls();
}

// Changing the project moves the whole process to the project's folder. Until that has succeeded
// no setting is touched, so a cancelled chooser, a wrong extension or a folder that cannot be
// entered leaves the page as it was.
void BasicPageWidget::OnBrowseProject() {
  const std::string project = basic_.Settings().currentProject;
  const std::optional<std::string> chosen = choosers_.OpenFile(
      this, FileRequest{QString::fromUtf8(kMsgChooseCurrentProject), QStringLiteral("Project Files (*.prj)"),
                        QStringLiteral("prj"),
                        Text(std::filesystem::path(project).parent_path().string())});
  if (!chosen) return;
  // Made absolute while the old current folder still applies; after the change below, a relative
  // path would point elsewhere.
  const std::filesystem::path path = std::filesystem::absolute(*chosen).lexically_normal();
  // The comparison ignores case, so "AMP.PRJ" is accepted. Any other extension ends the choice
  // without a message.
  if (port::Lower(path.extension().string()) != ".prj") return;
  std::error_code failure;
  // The design chooser, relative file settings and the output folder chooser all work from the
  // current folder, so they follow the project from here on.
  std::filesystem::current_path(path.parent_path(), failure);
  if (failure) {
    reporter_.Report(path.parent_path().string() + ": " + failure.message());
    return;
  }
  TransferFromControls();
  // The old design name belonged to the previous folder. It is cleared after the transfer, which
  // would otherwise bring it back from the field.
  basic_.Settings().designName.clear();
  basic_.Settings().currentProject = path.string();
  // Lets the sheet react; Cpropsh uses this to forget the last imported settings file.
  if (projectChosen_) projectChosen_();
  ToControls();
}

// ---- Advanced ----------------------------------------------------------------

MiscPageWidget::MiscPageWidget(MiscPage& misc, const BasicPage& basic, Reporter& reporter, QWidget* parent)
    : SheetPage(parent), misc_(misc), basic_(basic), reporter_(reporter) {
  setObjectName(QString::number(MiscPage::kDialogId));
  auto* layout = new QGridLayout(this);

  auto* structureRow = new QHBoxLayout;
  structureRow->addWidget(Label(1073, "Structure:"));
  structure_ = RadioGroup(this, structureRow, {{1043, "Flat"}, {1011, "Hierarchical"}});
  layout->addLayout(structureRow, 0, 0, 1, 2);
  deReplicate_ = Control(1090, new QCheckBox(QStringLiteral("De-replicate hierarchy")));
  crossReference_ = Control(1048, new QCheckBox(QStringLiteral("Cross Reference to Penmark")));
  compiledLibrary_ = Control(1052, new QCheckBox(QStringLiteral("Ignore .MOD Files")));
  layout->addWidget(deReplicate_, 1, 0);
  layout->addWidget(crossReference_, 2, 0);
  layout->addWidget(compiledLibrary_, 3, 0);

  auto* nodes = Control(1074, new QGroupBox(QStringLiteral("Nodes")));
  auto* nodesLayout = new QGridLayout(nodes);
  nodeNames_ = Control(1045, new QCheckBox(QStringLiteral("Use Node Names")));
  maxNetChar_ = Control(1013, new QLineEdit);
  nodesLayout->addWidget(nodeNames_, 0, 0, 1, 2);
  nodesLayout->addWidget(Label(1075, "Maximum Characters:"), 1, 0);
  nodesLayout->addWidget(maxNetChar_, 1, 1);
  // Spans the three rows of check boxes on its left.
  layout->addWidget(nodes, 1, 1, 3, 1);

  auto* statementColumn = new QVBoxLayout;
  statement_ = RadioGroup(this, statementColumn,
                          {{1049, ".PROBE Statements"}, {1021, ".PRINT Statements"}, {1062, "Ignore Printing/Probing"}});
  layout->addLayout(statementColumn, 4, 0);

  auto* attributes = Control(1077, new QGroupBox(QStringLiteral("Alternative Attributes For")));
  auto* attributesLayout = new QGridLayout(attributes);
  order_ = Control(1055, new QLineEdit);
  prefix_ = Control(1056, new QLineEdit);
  attributesLayout->addWidget(Label(1078, "Order Property :"), 0, 0);
  attributesLayout->addWidget(order_, 0, 1);
  attributesLayout->addWidget(Label(1079, "Prefix Property :"), 1, 0);
  attributesLayout->addWidget(prefix_, 1, 1);
  layout->addWidget(attributes, 4, 1);

  auto* dictionaryColumn = new QVBoxLayout;
  dictionary_ = RadioGroup(this, dictionaryColumn,
                           {{1012, "Dictionary"}, {1047, "Verbose"}, {1066, "Don't Write Dictionary"}});
  layout->addLayout(dictionaryColumn, 5, 0);

  auto* skAnalog = Control(1089, new QGroupBox(QStringLiteral("Sk-Analog specific")));
  auto* skAnalogLayout = new QVBoxLayout(skAnalog);
  skAnalog_ = Control(
      1088, new QCheckBox(QStringLiteral("Use Sk-Analog settings from the open schematic when creating the netlist")));
  skAnalogLayout->addWidget(skAnalog_);
  layout->addWidget(skAnalog, 6, 0, 1, 2);
  layout->setRowStretch(7, 1);

  // Structure clicks are stored at once because the enabling of the de-replicate box depends on
  // the new value.
  connect(structure_, &QButtonGroup::idClicked, this, [this](int value) {
    if (value == 0) {
      misc_.OnFlat();
      // OnFlat has already cleared the setting; the box has to follow, or TransferFromControls
      // would read the old check mark and set it again.
      deReplicate_->setChecked(false);
    } else {
      misc_.Settings().structure = 1;
    }
    UpdateEnabling();
  });
  connect(statement_, &QButtonGroup::idClicked, this, [this](int value) { misc_.Settings().statement = value; });
  connect(dictionary_, &QButtonGroup::idClicked, this, [this](int value) { misc_.Settings().pictionary = value; });
}

void MiscPageWidget::UpdateEnabling() {
  // The simulator belongs to the Basic page, and it is current here because that page stores a
  // click on it immediately. Disabling a box does not uncheck it, so its value is kept.
  const MiscPage::Enabling enabling = misc_.UpdateEnabling(basic_.Settings().simulator);
  deReplicate_->setEnabled(enabling.deReplicate);
  skAnalog_->setEnabled(enabling.skAnalog);
}

// Refills every control from the settings, which also tidies the number field: " 8 " accepted on
// leaving comes back as "8". The settings aliensimulator and ratings have no control here and pass
// through unchanged.
void MiscPageWidget::OnShowWindow() {
  const MiscSettings& settings = misc_.Settings();
  Check(structure_, settings.structure);
  deReplicate_->setChecked(settings.DeReplicateHier != 0);
  crossReference_->setChecked(settings.crossreference != 0);
  compiledLibrary_->setChecked(settings.compiledlibrary != 0);
  nodeNames_->setChecked(settings.nodename != 0);
  maxNetChar_->setText(QString::number(settings.maxnetchar));
  Check(statement_, settings.statement);
  order_->setText(Text(settings.order));
  prefix_->setText(Text(settings.prefix));
  Check(dictionary_, settings.pictionary);
  skAnalog_->setChecked(settings.UseSkAnalogData != 0);
  UpdateEnabling();
}

bool MiscPageWidget::TransferFromControls() {
  // The number is checked before anything is stored, so a refusal leaves the settings untouched by
  // this call. " 12 " is taken as 12, while an empty field, "12a" or a number too large for an int
  // is refused.
  const std::optional<int> maxNetChar = ParseWholeNumber(Text(maxNetChar_));
  if (!maxNetChar) {
    reporter_.Report(kMsgEnterInteger);
    // The offending text is focused and selected, so the user can type over it right away.
    maxNetChar_->setFocus();
    maxNetChar_->selectAll();
    return false;
  }
  MiscSettings& settings = misc_.Settings();
  settings.structure = Checked(structure_, settings.structure);
  settings.DeReplicateHier = deReplicate_->isChecked() ? 1 : 0;
  settings.crossreference = crossReference_->isChecked() ? 1 : 0;
  settings.compiledlibrary = compiledLibrary_->isChecked() ? 1 : 0;
  settings.nodename = nodeNames_->isChecked() ? 1 : 0;
  settings.maxnetchar = *maxNetChar;
  settings.statement = Checked(statement_, settings.statement);
  settings.order = Text(order_);
  settings.prefix = Text(prefix_);
  settings.pictionary = Checked(dictionary_, settings.pictionary);
  settings.UseSkAnalogData = skAnalog_->isChecked() ? 1 : 0;
  return true;
}

// ---- File Options --------------------------------------------------------------

FiloptPageWidget::FiloptPageWidget(FiloptPag& filopt, Choosers& choosers, QWidget* parent)
    : SheetPage(parent), filopt_(filopt), choosers_(choosers) {
  setObjectName(QString::number(FiloptPag::kDialogId));
  auto* layout = new QGridLayout(this);
  output_ = Control(1062, new QLineEdit);
  config_ = Control(1059, new QLineEdit);
  header_ = Control(1060, new QLineEdit);
  FieldRow(layout, 0, Label(1085, "Output File Path :"), output_, this, 1068, &FiloptPageWidget::OnBrowseOutputDir);
  FieldRow(layout, 1, Label(1082, "Configuration File:"), config_, this, 1067,
           &FiloptPageWidget::OnBrowseConfigFile);
  FieldRow(layout, 2, Label(1083, "Header File:"), header_, this, 1063, &FiloptPageWidget::OnBrowseHeaderFile);
  layout->setRowStretch(3, 1);
}

// A chosen file goes into the setting, relative to the current folder when
// it lies below it.
void FiloptPageWidget::BrowseFile(const FileRequest& request, std::string FiloptSettings::*setting) {
  // The member pointer picks the setting to fill, so the configuration and header buttons share
  // this code.
  const std::optional<std::string> chosen = choosers_.OpenFile(this, request);
  if (!chosen) return;
  // Stores what was typed in the other fields before OnShowWindow rewrites all three. The chosen
  // path is assigned afterwards, as the transfer also writes the old text of its own field.
  TransferFromControls();
  filopt_.Settings().*setting = MakeRelativeToCurrentDir(*chosen);
  OnShowWindow();
}

void FiloptPageWidget::OnBrowseConfigFile() {
  BrowseFile({QStringLiteral("Select a Configuration File"),
              QStringLiteral("Configuration Files (*.cfg);;All Files (*)"), QStringLiteral("cfg"), {}},
             &FiloptSettings::configfile);
}

void FiloptPageWidget::OnBrowseHeaderFile() {
  BrowseFile({QStringLiteral("Select a Header File"), QStringLiteral("Header Files (*.txt);;All Files (*)"),
              QStringLiteral("txt"), {}},
             &FiloptSettings::headerfile);
}

// The chooser starts in the output folder when it exists; the current
// folder is left as it is.
void FiloptPageWidget::OnBrowseOutputDir() {
  // Done before the chooser opens, so a folder just typed is already its starting point. The
  // reference to OutputPath below sees that text.
  TransferFromControls();
  std::error_code failure;
  const std::string& output = filopt_.Settings().OutputPath;
  QString start = Text(std::filesystem::current_path(failure).string());
  // The error code overload keeps a missing or unreadable folder from throwing; the chooser then
  // starts in the current folder.
  if (!output.empty() && std::filesystem::is_directory(output, failure)) start = Text(output);
  const std::optional<std::string> chosen =
      choosers_.ChooseFolder(this, QStringLiteral("Choose Output Directory"), start);
  if (!chosen) return;
  // Stored as the chooser returned it, unlike the configuration and header files, which are made
  // relative.
  filopt_.Settings().OutputPath = *chosen;
  OnShowWindow();
}

void FiloptPageWidget::OnShowWindow() {
  const FiloptSettings& settings = filopt_.Settings();
  output_->setText(Text(settings.OutputPath));
  config_->setText(Text(settings.configfile));
  header_->setText(Text(settings.headerfile));
}

// Takes the paths as typed, without checking that they exist, and never refuses to leave the page.
bool FiloptPageWidget::TransferFromControls() {
  FiloptSettings& settings = filopt_.Settings();
  settings.OutputPath = Text(output_);
  settings.configfile = Text(config_);
  settings.headerfile = Text(header_);
  return true;
}

// ---- Netlisting Results ----------------------------------------------------------

ProblemPageWidget::ProblemPageWidget(ProblemPag& problems, QWidget* parent)
    : SheetPage(parent), problems_(problems) {
  setObjectName(QString::number(ProblemPag::kDialogId));
  auto* layout = new QVBoxLayout(this);
  list_ = Control(1000, new QListWidget);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Focus events arrive at the list, not at the page, so the page has to watch the list to notice
  // them.
  list_->installEventFilter(this);
  layout->addWidget(list_);
  // ProblemPag has room for one listener and is not owned by this widget. The captured `this` must
  // therefore be withdrawn when the widget goes, which the destructor does.
  problems_.SetListener([this] { Refill(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = item != nullptr ? list_->row(item) : 0;
    problems_.OnDoubleClick(row);
    // The line may no longer exist in the list; item then returns null and the selection is left
    // alone.
    if (QListWidgetItem* selected = list_->item(problems_.SelectedLine())) {
      list_->setCurrentItem(selected);
      list_->scrollToItem(selected, QAbstractItemView::PositionAtTop);
    }
  });
  // Lines may have been added before this widget existed, and the listener reports only later
  // changes.
  Refill();
}

ProblemPageWidget::~ProblemPageWidget() { problems_.SetListener({}); }

// Rebuilds the whole list on each change, so rows and Lines() keep the same indices. The double
// click handler relies on that when it passes a row on as a line number.
void ProblemPageWidget::Refill() {
  list_->clear();
  for (const std::string& line : problems_.Lines()) list_->addItem(Text(line));
}

bool ProblemPageWidget::eventFilter(QObject* watched, QEvent* event) {
  // Pending unrecognised words replace the lines at this moment, and the list is refilled through
  // the listener. The event is then passed on, so the list still gets its focus as usual.
  if (watched == list_ && event->type() == QEvent::FocusIn) problems_.OnListFocus();
  return SheetPage::eventFilter(watched, event);
}

// ---- the sheet -----------------------------------------------------------------

Cpropsh::Cpropsh(CWirebenchApp& app, Reporter& reporter, Choosers* choosers, HelpCall help, QWidget* parent)
    : QDialog(parent),
      app_(app),
      reporter_(reporter),
      ownChoosers_(choosers != nullptr ? nullptr : std::make_unique<QtChoosers>()),
      choosers_(choosers != nullptr ? *choosers : *ownChoosers_),
      help_(std::move(help)) {
  // Tests can pass their own call; without one, help requests go to the help library.
  if (!help_)
    help_ = [](const std::string& book, const std::string& topic) { OlhHelpCall(book.c_str(), topic.c_str(), 0); };
  setWindowTitle(QString::fromUtf8(kSheetCaption));
  setWindowIcon(ProgramIcon());
  tabs_ = new QTabWidget;
  // The pages keep references into the app and to the chooser and reporter, so those have to
  // outlive the sheet. The tab order is fixed by kResultsPage, which expects Netlisting Results at
  // index 3. The callback clears the remembered import path when the project changes.
  tabs_->addTab(new BasicPageWidget(app.Basic(), choosers_, reporter, [this] { lastImported_.clear(); }),
                QStringLiteral("Basic"));
  tabs_->addTab(new MiscPageWidget(app.Misc(), app.Basic(), reporter), QStringLiteral("Advanced"));
  tabs_->addTab(new FiloptPageWidget(app.Filopt(), choosers_), QStringLiteral("File Options"));
  tabs_->addTab(new ProblemPageWidget(app.Problems()), QStringLiteral("Netlisting Results"));

  // Wide enough for the caption it gets after the first run.
  create_ = new QPushButton(QStringLiteral("Recreate Netlist"));
  create_->setMinimumWidth(create_->sizeHint().width());
  create_->setText(QStringLiteral("Create Netlist"));
  create_->setObjectName(QStringLiteral("1"));
  create_->setDefault(true);
  import_ = new QPushButton(QStringLiteral("Import Settings"));
  import_->setObjectName(QStringLiteral("1024"));
  import_->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("2"));
  close->setAutoDefault(false);
  auto* helpButton = new QPushButton(QStringLiteral("Help"));
  helpButton->setObjectName(QStringLiteral("9"));
  helpButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {create_, import_, close, helpButton}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);

  connect(create_, &QPushButton::clicked, this, [this] { OnCreateNetlist(); });
  connect(import_, &QPushButton::clicked, this, [this] { OnImportSettings(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(helpButton, &QPushButton::clicked, this, [this] { ShowPageHelp(); });
  // F1 and the Help button share one path, while Shift+F1 enters What's This mode, whose clicks
  // reach eventFilter.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { ShowPageHelp(); });
  auto* whatsThis = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
  connect(whatsThis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });
  // What's This on a control asks for help with the control's identifier.
  for (QWidget* control : findChildren<QWidget*>())
    if (bool number = false; control->objectName().toULong(&number), number) control->installEventFilter(this);
  auto* about = new QAction(QStringLiteral("About wirebench..."), this);
  about->setObjectName(QStringLiteral("about"));
  connect(about, &QAction::triggered, this, [this] { OnAppAbout(); });
  addAction(about);
  // Makes a right click offer the actions added to the sheet, which is how the about box is
  // reached.
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // Connected after the tabs are in place, so that building them does not run OnPageChange. The
  // first page gets no change signal and is therefore filled by hand on the next line.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnPageChange(index); });
  Page(active_)->OnShowWindow();
}

// The cast relies on the constructor adding nothing but SheetPage objects to the tabs. An index
// out of range gives null.
SheetPage* Cpropsh::Page(int index) const { return static_cast<SheetPage*>(tabs_->widget(index)); }

// Changing the tab runs OnPageChange before setCurrentIndex returns. If the page being left
// refuses, active_ is unchanged, so the page focused and returned is the one that stayed, not the
// one asked for.
SheetPage* Cpropsh::ShowPage(int index) {
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
  SheetPage* page = Page(active_);
  page->setFocus();
  return page;
}

// Leaving a page moves its controls into its settings; a page whose
// controls do not transfer stays. Both pages then show their settings.
void Cpropsh::OnPageChange(int index) {
  // Qt sends this signal after the tab has already changed, so active_ is what still tells which
  // page is being left.
  if (index == active_) return;
  SheetPage* leaving = Page(active_);
  if (!leaving->TransferFromControls()) {
    // Turning the tab back would send the signal again; blocking it keeps this function from being
    // entered a second time.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(active_);
    return;
  }
  // The page being left is refreshed from its settings after the transfer, so it shows the values
  // as they were taken.
  leaving->OnShowWindow();
  active_ = index;
  Page(active_)->OnShowWindow();
}

// Runs one netlist from the controls: the active page is transferred, the settings of the three
// option pages are saved, then the app does the run. Other pages need no transfer, because each
// was stored when it was left.
void Cpropsh::OnCreateNetlist() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An invalid field on the active page stops the run before anything is saved. The wait cursor is
  // a stack in Qt, so each way out has to restore it exactly once.
  if (!Page(active_)->TransferFromControls()) {
    QApplication::restoreOverrideCursor();
    return;
  }
  // The braced list is built before the loop starts, so all three saves have been tried by then.
  // The loop reports the first failure and stops, which avoids up to three messages for one cause;
  // the run itself still goes ahead.
  for (const profile::SaveResult& saved :
       {app_.Basic().SaveSettings(app_.Profile()), app_.Filopt().SaveSettings(app_.Profile()),
        app_.Misc().SaveSettings(app_.Profile())}) {
    if (!saved) {
      reporter_.Report("The settings could not be saved: " + saved.error);
      break;
    }
  }
  // Showing the results page goes through the ordinary tab change, so the page left behind is
  // transferred and refreshed as if the user had switched.
  const RunOutcome outcome = app_.CreateNetlist(reporter_, [this] { ShowPage(kResultsPage); });
  QApplication::restoreOverrideCursor();
  create_->setText(QStringLiteral("Recreate Netlist"));
  if (outcome == RunOutcome::kNoMessageFile) {
    reporter_.Report(kMsgCannotOpenMessageFile);
    // Set before the sheet closes, because RunPropertySheet returns this value and ignores the
    // dialog's own result code.
    exitStatus_ = kExitNoMessageFile;
    done(QDialog::Rejected);
  }
}

void Cpropsh::OnImportSettings() {
  BrowseIniFileDLg dialog(SettingsStartPath(lastImported_), choosers_, reporter_, this);
  if (choosers_.Run(dialog) != QDialog::Accepted) return;
  // Remembered before the file is read, so the path is kept even when the file cannot be opened.
  lastImported_ = dialog.Path();
  const SettingsFileRead read = ReadSettingsFile(lastImported_);
  // Returning here, before the reset, leaves the current settings alone when there is nothing to
  // import.
  if (!read.opened) {
    reporter_.Report(kMsgCannotOpenIniFile);
    return;
  }
  if (read.truncated)
    reporter_.Report("Only the first " + std::to_string(kSettingsFileLimit) + " bytes of " + lastImported_ +
                     " were read.");
  // Resetting first makes the import a replacement, not a merge: values from earlier imports or
  // typing do not linger where the file names none.
  app_.ResetSettings();
  // The pages are then refreshed with ShowSettings, which copies settings to controls. On the
  // Basic page OnShowWindow could empty the design name that was just imported.
  app_.ApplySwitchString(read.text);
  // Every page shows the imported values at once, the active one included.
  for (int index = 0; index < tabs_->count(); ++index) Page(index)->ShowSettings();
}

void Cpropsh::ShowPageHelp() { help_(kHelpBook, PageHelpTopic(Page(active_)->DialogId())); }

void Cpropsh::WinHelp(unsigned long context) {
  // A context without a topic is ignored silently.
  if (const std::optional<std::string> topic = WinHelpTopic(context)) help_(kHelpBook, *topic);
}

void Cpropsh::OnAppAbout() {
  CAboutDlg about(this);
  choosers_.Run(about);
}

bool Cpropsh::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WhatsThis) {
    // The control's name is its number, so the design name field "1036" asks for kHelpContextBase
    // + 1036. The filter is installed only on widgets with numeric names, which is why the
    // conversion needs no check.
    WinHelp(kHelpContextBase + watched->objectName().toULong());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A variable that is set but empty counts as missing. This looks at the environment alone and does
// not try to connect, so it can run before a QApplication exists.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

int RunPropertySheet(CWirebenchApp& app, const std::function<void(Cpropsh&)>& whenShown) {
  // Declared before the sheet, which keeps a reference to it, so it is destroyed after the sheet.
  MessageBoxReporter reporter;
  Cpropsh sheet(app, reporter);
  // The zero timer fires once exec has started the event loop. Capturing by reference works
  // because exec blocks here, keeping both objects alive, and the sheet as context cancels the
  // call if it is gone.
  if (whenShown) QTimer::singleShot(0, &sheet, [&sheet, &whenShown] { whenShown(sheet); });
  sheet.exec();
  return sheet.ExitStatus();
}

}  // namespace wirebench
