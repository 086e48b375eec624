// The property sheet and its pages.
#include "spicegui_qt/sheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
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

#include "spicegui/messages.h"

// The resources of a static library are registered by name.
static void InitProgramResources() { Q_INIT_RESOURCE(wirebench); }

namespace wirebench {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

template <class Widget>
Widget* Control(int id, Widget* widget) {
  widget->setObjectName(QString::number(id));
  return widget;
}

QLabel* Label(int id, const char* text) { return Control(id, new QLabel(QString::fromUtf8(text))); }

QPushButton* Button(int id, const char* text) {
  QPushButton* button = Control(id, new QPushButton(QString::fromUtf8(text)));
  button->setAutoDefault(false);
  return button;
}

struct RadioRow {
  int id;
  const char* text;
};

// A radio group whose button ids are the setting's values 0, 1, ...
template <std::size_t N>
QButtonGroup* RadioGroup(QWidget* owner, QLayout* layout, const RadioRow (&rows)[N]) {
  auto* group = new QButtonGroup(owner);
  for (std::size_t value = 0; value < N; ++value) {
    QRadioButton* button = Control(rows[value].id, new QRadioButton(QString::fromUtf8(rows[value].text)));
    group->addButton(button, static_cast<int>(value));
    layout->addWidget(button);
  }
  return group;
}

// Checks the button of the value, or none when the value has no button.
void Check(QButtonGroup* group, int value) {
  if (QAbstractButton* button = group->button(value)) {
    button->setChecked(true);
    return;
  }
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) button->setChecked(false);
  group->setExclusive(true);
}

// The checked value, or the setting as it was when no button is checked.
int Checked(const QButtonGroup* group, int unchanged) {
  const int id = group->checkedId();
  return id < 0 ? unchanged : id;
}

QIcon ProgramIcon() {
  InitProgramResources();
  return QIcon(QStringLiteral(":/wirebench/wirebench.png"));
}

}  // namespace

void MessageBoxReporter::Report(const std::string& message) {
  QMessageBox::information(parent_, QString::fromUtf8(kApplicationName), Text(message));
}

// ---- Basic -------------------------------------------------------------------

BasicPageWidget::BasicPageWidget(BasicPage& basic, QWidget* parent) : SheetPage(parent), basic_(basic) {
  setObjectName(QString::number(BasicPage::kDialogId));
  auto* layout = new QGridLayout(this);
  project_ = Control(1065, new QLineEdit);
  project_->setReadOnly(true);
  design_ = Control(1036, new QLineEdit);
  level_ = Control(1054, new QLineEdit);
  layout->addWidget(Label(1068, "Current Project :"), 0, 0);
  layout->addWidget(project_, 0, 1);
  layout->addWidget(Button(1034, "Browse"), 0, 2);
  layout->addWidget(Label(1069, "Design Name :"), 1, 0);
  layout->addWidget(design_, 1, 1);
  layout->addWidget(Button(1033, "Browse"), 1, 2);
  layout->addWidget(Label(1070, "Netlist Design to Level :"), 2, 0);
  layout->addWidget(level_, 2, 1);

  auto* format = Control(1072, new QGroupBox(QStringLiteral("Netlist Format")));
  auto* formatLayout = new QVBoxLayout(format);
  simulator_ = RadioGroup(this, formatLayout,
                          {{1085, "Intusoft"}, {1016, "PSPICE"}, {1017, "HSPICE/T-Spice"},
                           {1020, "Voltra"}, {1018, "Dracula"}, {1019, "SPICE2G6"}});
  invoke_ = Control(1087, new QCheckBox(QStringLiteral("Invoke Intusoft After Netlisting")));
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

  connect(simulator_, &QButtonGroup::idClicked, this, [this](int value) {
    basic_.Settings().simulator = value;
    UpdateInvokeCheck();
  });
  connect(mode_, &QButtonGroup::idClicked, this, [this](int value) { basic_.Settings().ostrelflag = value; });
  connect(invoke_, &QCheckBox::clicked, this, [this] { OnInvokeCheck(); });
}

void BasicPageWidget::UpdateInvokeCheck() {
  invoke_->setEnabled(basic_.UpdateInvokeCheck());
  if (!invoke_->isEnabled()) invoke_->setChecked(false);
}

void BasicPageWidget::OnInvokeCheck() {
  TransferFromControls();
  for (QAbstractButton* button : mode_->buttons()) button->setEnabled(basic_.ModeButtonsEnabled());
}

void BasicPageWidget::ToControls() {
  const BasicSettings& settings = basic_.Settings();
  project_->setText(Text(settings.currentProject));
  design_->setText(Text(settings.designName));
  level_->setText(Text(settings.level));
  Check(simulator_, settings.simulator);
  invoke_->setChecked(settings.runbriscaspice != 0);
  Check(mode_, settings.ostrelflag);
  UpdateInvokeCheck();
}

void BasicPageWidget::OnShowWindow() {
  basic_.OnShowWindow();
  modeBox_->setVisible(false);
  for (QAbstractButton* button : mode_->buttons()) {
    button->setVisible(false);
    button->setEnabled(basic_.ModeButtonsEnabled());
  }
  ToControls();
}

bool BasicPageWidget::TransferFromControls() {
  BasicSettings& settings = basic_.Settings();
  settings.designName = Text(design_);
  settings.level = Text(level_);
  settings.simulator = Checked(simulator_, settings.simulator);
  settings.runbriscaspice = invoke_->isChecked() ? 1 : 0;
  settings.ostrelflag = Checked(mode_, settings.ostrelflag);
  return true;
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

  connect(structure_, &QButtonGroup::idClicked, this, [this](int value) {
    if (value == 0) {
      misc_.OnFlat();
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
  const MiscPage::Enabling enabling = misc_.UpdateEnabling(basic_.Settings().simulator);
  deReplicate_->setEnabled(enabling.deReplicate);
  skAnalog_->setEnabled(enabling.skAnalog);
}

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
  const std::optional<int> maxNetChar = ParseWholeNumber(Text(maxNetChar_));
  if (!maxNetChar) {
    reporter_.Report(kMsgEnterInteger);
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

FiloptPageWidget::FiloptPageWidget(FiloptPag& filopt, QWidget* parent) : SheetPage(parent), filopt_(filopt) {
  setObjectName(QString::number(FiloptPag::kDialogId));
  auto* layout = new QGridLayout(this);
  output_ = Control(1062, new QLineEdit);
  config_ = Control(1059, new QLineEdit);
  header_ = Control(1060, new QLineEdit);
  layout->addWidget(Label(1085, "Output File Path :"), 0, 0);
  layout->addWidget(output_, 0, 1);
  layout->addWidget(Button(1068, "Browse"), 0, 2);
  layout->addWidget(Label(1082, "Configuration File:"), 1, 0);
  layout->addWidget(config_, 1, 1);
  layout->addWidget(Button(1067, "Browse"), 1, 2);
  layout->addWidget(Label(1083, "Header File:"), 2, 0);
  layout->addWidget(header_, 2, 1);
  layout->addWidget(Button(1063, "Browse"), 2, 2);
  layout->setRowStretch(3, 1);
}

void FiloptPageWidget::OnShowWindow() {
  const FiloptSettings& settings = filopt_.Settings();
  output_->setText(Text(settings.OutputPath));
  config_->setText(Text(settings.configfile));
  header_->setText(Text(settings.headerfile));
}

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
  list_->installEventFilter(this);
  layout->addWidget(list_);
  problems_.SetListener([this] { Refill(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    const int row = item != nullptr ? list_->row(item) : 0;
    problems_.OnDoubleClick(row);
    if (QListWidgetItem* selected = list_->item(problems_.SelectedLine())) {
      list_->setCurrentItem(selected);
      list_->scrollToItem(selected, QAbstractItemView::PositionAtTop);
    }
  });
  Refill();
}

ProblemPageWidget::~ProblemPageWidget() { problems_.SetListener({}); }

void ProblemPageWidget::Refill() {
  list_->clear();
  for (const std::string& line : problems_.Lines()) list_->addItem(Text(line));
}

bool ProblemPageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FocusIn) problems_.OnListFocus();
  return SheetPage::eventFilter(watched, event);
}

// ---- the sheet -----------------------------------------------------------------

Cpropsh::Cpropsh(CWirebenchApp& app, Reporter& reporter, QWidget* parent)
    : QDialog(parent), app_(app), reporter_(reporter) {
  setWindowTitle(QString::fromUtf8(kSheetCaption));
  setWindowIcon(ProgramIcon());
  tabs_ = new QTabWidget;
  tabs_->addTab(new BasicPageWidget(app.Basic()), QStringLiteral("Basic"));
  tabs_->addTab(new MiscPageWidget(app.Misc(), app.Basic(), reporter), QStringLiteral("Advanced"));
  tabs_->addTab(new FiloptPageWidget(app.Filopt()), QStringLiteral("File Options"));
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
  auto* help = new QPushButton(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("9"));
  help->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* button : {create_, import_, close, help}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);

  connect(create_, &QPushButton::clicked, this, [this] { OnCreateNetlist(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnPageChange(index); });
  Page(active_)->OnShowWindow();
}

SheetPage* Cpropsh::Page(int index) const { return static_cast<SheetPage*>(tabs_->widget(index)); }

SheetPage* Cpropsh::ShowPage(int index) {
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
  SheetPage* page = Page(active_);
  page->setFocus();
  return page;
}

// Leaving a page moves its controls into its settings; a page whose
// controls do not transfer stays. Both pages then show their settings.
void Cpropsh::OnPageChange(int index) {
  if (index == active_) return;
  SheetPage* leaving = Page(active_);
  if (!leaving->TransferFromControls()) {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(active_);
    return;
  }
  leaving->OnShowWindow();
  active_ = index;
  Page(active_)->OnShowWindow();
}

void Cpropsh::OnCreateNetlist() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!Page(active_)->TransferFromControls()) {
    QApplication::restoreOverrideCursor();
    return;
  }
  for (const profile::SaveResult& saved :
       {app_.Basic().SaveSettings(app_.Profile()), app_.Filopt().SaveSettings(app_.Profile()),
        app_.Misc().SaveSettings(app_.Profile())}) {
    if (!saved) {
      reporter_.Report("The settings could not be saved: " + saved.error);
      break;
    }
  }
  const RunOutcome outcome = app_.CreateNetlist(reporter_, [this] { ShowPage(kResultsPage); });
  QApplication::restoreOverrideCursor();
  create_->setText(QStringLiteral("Recreate Netlist"));
  if (outcome == RunOutcome::kNoMessageFile) {
    reporter_.Report(kMsgCannotOpenMessageFile);
    exitStatus_ = kExitNoMessageFile;
    done(QDialog::Rejected);
  }
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

int RunPropertySheet(CWirebenchApp& app, const std::function<void(Cpropsh&)>& whenShown) {
  MessageBoxReporter reporter;
  Cpropsh sheet(app, reporter);
  if (whenShown) QTimer::singleShot(0, &sheet, [&sheet, &whenShown] { whenShown(sheet); });
  sheet.exec();
  return sheet.ExitStatus();
}

}  // namespace wirebench
