#pragma once
// The framework's preferences dialog and its page classes: a page list
// beside a stack of pages, OK and Cancel. OK asks every page to apply its
// edits to the profile, then tells the configuration-change receiver. The
// dialog runs through a seam (runDialog), so that tests press its buttons
// themselves and no modal loop runs offscreen.
#include <QDialog>
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QListWidget;
class QStackedWidget;
class QFormLayout;
class QTableWidget;

namespace bsc {
class CCommandManager;
class CShortcutManager;
}  // namespace bsc
namespace res {
class CConfiguration;
class CProfile;
}  // namespace res

namespace dlg {

// Runs a modal dialog and answers its result. By default exec(); on the
// offscreen platform "<title>: not shown" on standard error and a rejection.
int runDialog(QDialog& dialog);
using DialogRunner = std::function<int(QDialog&)>;
DialogRunner setDialogRunner(DialogRunner runner);

class IConfigurationChanged {
 public:
  virtual ~IConfigurationChanged() = default;
  virtual void configurationChanged() = 0;
  virtual void configurationChanged(int first, int second) = 0;
};

class IFlowCall {
 public:
  virtual ~IFlowCall() = default;
  virtual int flow() = 0;
};

// What pages that depend on the symbol format ask: the current flow.
class CPreferencesCrossCallbackCenter {
 public:
  void flowSourceSet(IFlowCall* source) { source_ = source; }
  int flow() const { return source_ == nullptr ? 0 : source_->flow(); }

 private:
  IFlowCall* source_ = nullptr;
};

// A page: its title, and apply, which writes its edits to the profile.
class KPreferencePage : public QWidget {
 public:
  KPreferencePage(const QString& title, QWidget* parent);
  const QString& title() const { return title_; }
  virtual void apply() = 0;

 private:
  QString title_;
};

// A page of numbered settings, each a field bound to one entry.
class KSettingsPage : public KPreferencePage {
 public:
  KSettingsPage(const QString& title, QWidget* parent);
  void apply() override;

 protected:
  void addBool(res::CConfiguration& configuration, int entry, const QString& label);
  void addInt(res::CConfiguration& configuration, int entry, const QString& label, int minimum, int maximum);
  void addText(res::CConfiguration& configuration, int entry, const QString& label);

 private:
  QFormLayout* form_;
  std::vector<std::function<void()>> appliers_;
};

class KPreferences : public QDialog {
 public:
  KPreferences(IConfigurationChanged* receiver, const QPixmap& icon, QWidget* parent, bool modeless, bool help);
  // The widget the pages are made in.
  QWidget* pageParent() const;
  // Takes the pages, in order.
  void Initialize(const std::vector<KPreferencePage*>& pages);
  const std::vector<KPreferencePage*>& pages() const { return pages_; }
  QListWidget* pageList() const { return list_; }
  void accept() override;

 private:
  IConfigurationChanged* receiver_;
  QListWidget* list_;
  QStackedWidget* stack_;
  std::vector<KPreferencePage*> pages_;
};

// Appearance: categories of the editor's colours, fonts, pens and the two
// symedit-specific kinds, described in data/appearance.xml.
class appearance_category_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One category element of the description: its tag and attributes.
struct SCategoryElement {
  std::string tag;
  std::map<std::string, std::string> attributes;
  std::string attribute(const std::string& name) const {
    const auto it = attributes.find(name);
    return it == attributes.end() ? std::string() : it->second;
  }
};

class IAppearanceCallback {
 public:
  virtual ~IAppearanceCallback() = default;
};

class KSubCategoryItem {
 public:
  KSubCategoryItem(IAppearanceCallback* callback, std::string name, const SCategoryElement& element,
                   res::CProfile& profile, bool flag, std::string text);
  virtual ~KSubCategoryItem() = default;
  virtual const char* kind() const = 0;
  const std::string& name() const { return name_; }
  const SCategoryElement& element() const { return element_; }
  bool flag() const { return flag_; }

 private:
  IAppearanceCallback* callback_;
  std::string name_;
  SCategoryElement element_;
  res::CProfile& profile_;
  bool flag_;
  std::string text_;
};

#define DLG_CATEGORY(Class)                                    \
  class Class : public KSubCategoryItem {                      \
   public:                                                     \
    using KSubCategoryItem::KSubCategoryItem;                  \
    const char* kind() const override { return #Class; }       \
  };
DLG_CATEGORY(KFontCategory)
DLG_CATEGORY(KColorCategory)
DLG_CATEGORY(KPenBrushCategory)
DLG_CATEGORY(KSkStyleCategory)
DLG_CATEGORY(KSkFontCategory)
#undef DLG_CATEGORY

// Makes the category of an element; throws appearance_category_error for a
// tag it does not know.
class IAppearance {
 public:
  virtual ~IAppearance() = default;
  virtual std::unique_ptr<KSubCategoryItem> createCategory(IAppearanceCallback* callback,
                                                           const SCategoryElement& element, res::CProfile& profile) = 0;
};

class KAppearancePage : public KPreferencePage, public IAppearanceCallback {
 public:
  // Reads the description (data/appearance.xml of the installation) and asks
  // the adder for every category element; lets appearance_category_error
  // through. A description that is not well-formed XML gives no categories.
  KAppearancePage(const QString& title, QWidget* parent, res::CConfiguration& symbolView,
                  res::CConfiguration& symbolFormat, IAppearance& adder, res::CProfile& profile,
                  const std::string& description);
  void apply() override {}
  const std::vector<std::unique_ptr<KSubCategoryItem>>& categories() const { return categories_; }

 private:
  std::vector<std::unique_ptr<KSubCategoryItem>> categories_;
};

// Property names with a check box each; the checked names are kept in the
// configuration's text entry of the page number, separated by ';'.
class CAttrsPage : public KPreferencePage {
 public:
  CAttrsPage(const QString& title, QWidget* parent, const std::vector<std::string>& names, int pageNumber,
             res::CConfiguration& configuration);
  void apply() override;
  const std::vector<std::string>& names() const { return names_; }
  QTableWidget* table() const { return table_; }

 private:
  std::vector<std::string> names_;
  int pageNumber_;
  res::CConfiguration& configuration_;
  QTableWidget* table_;
};

// The commands and their shortcuts; a changed shortcut is written to the
// profile section "UserShortcuts" under the command's name.
class CShortcutSchemeEditorDlg : public KPreferencePage {
 public:
  CShortcutSchemeEditorDlg(const QString& title, QWidget* parent, res::CProfile& profile,
                           bsc::CShortcutManager* shortcuts, bsc::CCommandManager& commands);
  void apply() override;
  QTableWidget* table() const { return table_; }

 private:
  res::CProfile& profile_;
  QTableWidget* table_;
  std::map<std::string, std::string> shown_;  // command -> shortcut as shown
};

}  // namespace dlg
