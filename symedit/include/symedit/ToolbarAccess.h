#pragma once
// The toolbars' named combo boxes and labels as framework code reaches them
// (symedit::IToolbarAccess): names compare ignoring case; an unknown name
// does nothing. A registered callback hears the user's choice of an item and,
// for a combo box editable when it was registered, the end of an edit (Return,
// and every loss of focus of its line editor).
#include <QObject>

#include <map>
#include <memory>
#include <string>

#include "cpp/strings.h"
#include "editor/Host.h"
#include "widgets/connector.h"

class QComboBox;
class QLabel;

namespace bsc {
class CGuiResources;
}

namespace symedit {

class CToolbarAccess : public IToolbarAccess {
 public:
  explicit CToolbarAccess(const bsc::CGuiResources& resources) : resources_(resources) {}
  ~CToolbarAccess() override;
  CToolbarAccess(const CToolbarAccess&) = delete;
  CToolbarAccess& operator=(const CToolbarAccess&) = delete;

  bool registerComboCallback(const std::string& combo, IComboCallback* callback) override;
  void setComboEnabled(const std::string& combo, bool enabled) override;
  void setComboText(const std::string& combo, const std::string& text) override;
  void setComboCurrentItem(const std::string& combo, int index) override;
  void setComboEditable(const std::string& combo, bool editable) override;
  void clearCombo(const std::string& combo) override;
  void addComboItems(const std::string& combo, const std::vector<std::string>& texts) override;
  void insertComboItemFirst(const std::string& combo, const std::string& text) override;
  std::string comboText(const std::string& combo) override;
  void setLabelEnabled(const std::string& label, bool enabled) override;
  void setLabelText(const std::string& label, const std::string& text) override;

 private:
  // Calls the callback's end of an edit when its line editor loses the focus.
  class FocusOut;
  struct Registration {
    std::shared_ptr<qtu::KConnector<IComboCallback>> connector;
    std::shared_ptr<QObject> focusOut;  // a FocusOut, or null
  };

  QComboBox* Combo(const std::string& name) const;
  QLabel* Label(const std::string& name) const;

  const bsc::CGuiResources& resources_;
  std::map<std::string, Registration, cpp::NoCasePred> callbacks_;
};

}  // namespace symedit
