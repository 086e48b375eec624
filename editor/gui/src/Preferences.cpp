// The preferences dialog and the framework's page classes.
#include "editor_gui/Preferences.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <iostream>
#include <set>
#include <sstream>

#include "editor/Commands.h"
#include "editor/Settings.h"
#include "editor_gui/CommandUi.h"
#include "widgets/message_box.h"

namespace dlg {

namespace {

// Provides the preferences dialog, its page classes and the runner through which modal dialogs are
// shown. Pages copy settings into widgets when they are built and write them back only in apply,
// so Cancel leaves the stored settings as they were. On OK the dialog applies its pages in order
// and then notifies the receiver. The appearance page differs from the editable pages: it lists
// categories read from an XML description.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Empty until setDialogRunner fills it. As a function static it is ready whenever the first dialog
// runs.
DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}

// The description's categories are the elements two levels down:
// <appearance><category .../>...</appearance>.
constexpr int kCategoryDepth = 2;

}  // namespace

// The runner is asked first, so it can answer dialogs even offscreen. Without one, an offscreen
// dialog would wait for input that cannot come, so its title is printed and it counts as rejected.
int runDialog(QDialog& dialog) {
  if (Runner()) return Runner()(dialog);
  if (qtu::isOffscreen()) {
    std::cerr << dialog.windowTitle().toStdString() << ": not shown" << std::endl;
    return QDialog::Rejected;
  }
  return dialog.exec();
}

// Returns the earlier runner so that the caller can put it back. An empty runner restores the
// normal behaviour.
DialogRunner setDialogRunner(DialogRunner runner) {
  DialogRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

KPreferencePage::KPreferencePage(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setObjectName(title);
}

KSettingsPage::KSettingsPage(const QString& title, QWidget* parent)
    : KPreferencePage(title, parent), form_(new QFormLayout(this)) {}

// Each add method leaves one function here, and they run in the order in which the fields were
// added.
void KSettingsPage::apply() {
  for (const auto& applier : appliers_) applier();
}

void KSettingsPage::addBool(res::CConfiguration& configuration, int entry, const QString& label) {
  auto* box = new QCheckBox(label, this);
  box->setObjectName(QString("bool.%1").arg(entry));
  box->setChecked(configuration.BoolGet(entry));
  form_->addRow(box);
  // The configuration is captured by reference and has to outlive the page. The box is a child of
  // the page, so its pointer stays valid as long as the applier does.
  appliers_.push_back([&configuration, entry, box] { configuration.BoolSet(entry, box->isChecked()); });
}

void KSettingsPage::addInt(res::CConfiguration& configuration, int entry, const QString& label, int minimum,
                           int maximum) {
  auto* spin = new QSpinBox(this);
  spin->setObjectName(QString("int.%1").arg(entry));
  // The range must come before the value, because a spin box limits what it is given. With Qt's
  // default range of 0 to 99, a stored 250 would turn into 99. A stored value outside minimum and
  // maximum is limited as well, and apply then writes the limited number back.
  spin->setRange(minimum, maximum);
  spin->setValue(configuration.IntGet(entry));
  form_->addRow(label, spin);
  appliers_.push_back([&configuration, entry, spin] { configuration.IntSet(entry, spin->value()); });
}

void KSettingsPage::addText(res::CConfiguration& configuration, int entry, const QString& label) {
  auto* edit = new QLineEdit(Q(configuration.StringGet(entry)), this);
  // The entry number makes the field findable: entry 12 is named text.12. The check and spin boxes
  // use the prefixes bool and int.
  edit->setObjectName(QString("text.%1").arg(entry));
  form_->addRow(label, edit);
  appliers_.push_back([&configuration, entry, edit] { configuration.StringSet(entry, edit->text().toStdString()); });
}

KPreferences::KPreferences(IConfigurationChanged* receiver, const QPixmap& icon, QWidget* parent, bool modeless,
                           bool help)
    : QDialog(parent), receiver_(receiver), list_(new QListWidget(this)), stack_(new QStackedWidget(this)) {
  (void)modeless, (void)help;
  setObjectName("KPreferences");
  setWindowTitle("Preferences");
  if (!icon.isNull()) setWindowIcon(QIcon(icon));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  list_->setMaximumWidth(200);
  row->addWidget(list_);
  row->addWidget(stack_, 1);
  layout->addLayout(row, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Row and page are linked by index alone. The connection is made before Initialize runs, so its
  // first selection already switches the stack.
  connect(list_, &QListWidget::currentRowChanged, stack_, &QStackedWidget::setCurrentIndex);
}

QWidget* KPreferences::pageParent() const { return stack_; }

// List and stack are filled in the same order, so that row 2 shows page 2. Call it once: the list
// and the stack are appended to, while pages_ is replaced.
void KPreferences::Initialize(const std::vector<KPreferencePage*>& pages) {
  pages_ = pages;
  for (KPreferencePage* page : pages_) {
    list_->addItem(page->title());
    stack_->addWidget(page);
  }
  // Without pages no row is selected.
  if (!pages_.empty()) list_->setCurrentRow(0);
}

// Runs on OK. Pages are applied before the receiver is told, so it reads the new values, and the
// base class closes the dialog last.
void KPreferences::accept() {
  for (KPreferencePage* page : pages_) page->apply();
  if (receiver_ != nullptr) receiver_->configurationChanged();
  QDialog::accept();
}

KSubCategoryItem::KSubCategoryItem(IAppearanceCallback* callback, std::string name, const SCategoryElement& element,
                                   res::CProfile& profile, bool flag, std::string text)
    : callback_(callback),
      name_(std::move(name)),
      element_(element),
      profile_(profile),
      flag_(flag),
      text_(std::move(text)) {
  (void)callback_, (void)profile_;
}

KAppearancePage::KAppearancePage(const QString& title, QWidget* parent, res::CConfiguration& symbolView,
                                 res::CConfiguration& symbolFormat, IAppearance& adder, res::CProfile& profile,
                                 const std::string& description)
    : KPreferencePage(title, parent) {
  (void)symbolView, (void)symbolFormat;
  auto* list = new QListWidget(this);
  list->setObjectName("AppearanceCategories");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list);

  QFile file(Q(description));
  // A description that cannot be opened leaves the page with an empty list.
  if (!file.open(QIODevice::ReadOnly)) return;
  QXmlStreamReader xml(&file);
  int depth = 0;
  // Elements are collected first and turned into categories later, so a file that breaks off
  // halfway adds none of them.
  std::vector<SCategoryElement> elements;
  // atEnd also becomes true after a parse error, so malformed input ends the loop and is then
  // handled below.
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      // The depth is raised even for skipped elements, which keeps it in step with the end tags.
      // The root is 1, a category is 2 and is kept, and an element inside a category is 3 and is
      // passed over.
      if (++depth != kCategoryDepth) continue;
      SCategoryElement element{xml.name().toString().toStdString(), {}};
      for (const auto& attribute : xml.attributes())
        element.attributes[attribute.name().toString().toStdString()] = attribute.value().toString().toStdString();
      elements.push_back(std::move(element));
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  if (xml.hasError()) {
    std::cerr << description << ": " << xml.errorString().toStdString() << std::endl;
    return;
  }
  for (const SCategoryElement& element : elements) {
    // The page passes itself as the callback. The list shows the name of the created category,
    // which need not be the element's name.
    categories_.push_back(adder.createCategory(this, element, profile));
    list->addItem(Q(categories_.back()->name()));
  }
}

CAttrsPage::CAttrsPage(const QString& title, QWidget* parent, const std::vector<std::string>& names, int pageNumber,
                       res::CConfiguration& configuration)
    : KPreferencePage(title, parent),
      names_(names),
      pageNumber_(pageNumber),
      configuration_(configuration),
      table_(new QTableWidget(static_cast<int>(names.size()), 1, this)) {
  std::set<std::string> checked;
  std::istringstream kept(configuration_.StringGet(pageNumber_));
  // The setting is a list joined by semicolons. Empty parts are skipped, so "Ref;;Value" gives two
  // names and an empty setting checks nothing.
  for (std::string name; std::getline(kept, name, ';');)
    if (!name.empty()) checked.insert(name);
  table_->setHorizontalHeaderLabels({"Property"});
  table_->horizontalHeader()->setStretchLastSection(true);
  // Rows come from names_, not from the setting. A stored name outside that list gets no row and
  // is gone from the setting after the next apply.
  for (std::size_t row = 0; row < names_.size(); ++row) {
    auto* item = new QTableWidgetItem(Q(names_[row]));
    // Leaving out the editable flag keeps the text fixed while the check box still works.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked.count(names_[row]) != 0 ? Qt::Checked : Qt::Unchecked);
    table_->setItem(static_cast<int>(row), 0, item);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
}

// Joins the checked names in row order. With Ref, Value and Size, where only Value is unchecked,
// it stores "Ref;Size"; with nothing checked it stores an empty string.
void CAttrsPage::apply() {
  std::string kept;
  for (std::size_t row = 0; row < names_.size(); ++row)
    if (table_->item(static_cast<int>(row), 0)->checkState() == Qt::Checked) kept += (kept.empty() ? "" : ";") + names_[row];
  configuration_.StringSet(pageNumber_, kept);
}

CShortcutSchemeEditorDlg::CShortcutSchemeEditorDlg(const QString& title, QWidget* parent, res::CProfile& profile,
                                                   bsc::CShortcutManager* shortcuts, bsc::CCommandManager& commands)
    : KPreferencePage(title, parent), profile_(profile), table_(new QTableWidget(0, 2, this)) {
  table_->setHorizontalHeaderLabels({"Command", "Shortcut"});
  table_->horizontalHeader()->setStretchLastSection(true);
  for (const std::string& name : commands.names()) {
    // The page also works without a shortcut manager; the commands are then listed with empty
    // keys.
    const std::string key = shortcuts == nullptr ? std::string() : shortcuts->shortcutOf(name);
    // Remembers the key as displayed, which apply uses to tell edited rows from untouched ones.
    shown_[name] = key;
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* command = new QTableWidgetItem(Q(name));
    // The name is not editable because apply reads it back from this cell as the key of the
    // profile entry.
    command->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, 0, command);
    table_->setItem(row, 1, new QTableWidgetItem(Q(key)));
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
}

void CShortcutSchemeEditorDlg::apply() {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const std::string name = table_->item(row, 0)->text().toStdString();
    const std::string key = table_->item(row, 1)->text().toStdString();
    // Only changed rows are written, so keys that come from the scheme are not copied into the
    // user's section. Changing Ctrl+S to Ctrl+D stores that one command, and clearing a key stores
    // an empty string for it.
    if (shown_[name] != key) profile_.StringSet("UserShortcuts", name, key);
  }
}

}  // namespace dlg
