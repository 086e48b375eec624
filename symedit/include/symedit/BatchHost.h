#pragma once
// The host of a run without a window: it answers the framework's requests
// without a user interface and keeps the documents that scripts create.
#include <QPixmap>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/Document.h"
#include "editor/Host.h"

namespace symedit {
class CSeInstance;
struct SStartUpData;

// A status-bar set that shows nothing.
class KDummyStatusBar : public pfd::IStatusBar {
 public:
  void setMessage(const std::string&) override {}
  void setPanelText(const std::string&, const std::string&) override {}
  bool tipsEnabled() const override { return false; }
  QWidget* panelWidget(const std::string&) const override { return nullptr; }
};

class CNoGuiHost : public IHost, public IPortList, public IToolbarAccess {
 public:
  explicit CNoGuiHost(CSeInstance& instance) : instance_(instance) {}
  ~CNoGuiHost() override;

  // pfd::IHost
  pfd::IStatusBar* createStatusBar() override { return new KDummyStatusBar; }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override;
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string&) override {}
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }
  bool addSymbol(void* unused, const std::string& name) override;
  bool activateSymbol(const std::string& name, int variant) override;
  bool closeSymbol(const std::string& name, void* unused) override;
  bool hostSlot11(void*) override { return false; }
  // symedit::IHost
  IPortList* portListAccess() override { return this; }
  IToolbarAccess* toolbarAccess() override { return this; }
  // The installation folder.
  std::string installDirectory() const;

  // IPortList
  bool addPort(const std::string&, const std::string&) override { return true; }
  bool removePort(const std::string&, const std::string&) override { return true; }
  std::vector<std::string> ports() const override { return {}; }

  // IToolbarAccess
  bool registerComboCallback(const std::string&, IComboCallback*) override { return true; }
  void setComboEnabled(const std::string&, bool) override {}
  void setComboText(const std::string&, const std::string&) override {}
  void setComboCurrentItem(const std::string&, int) override {}
  void setComboEditable(const std::string&, bool) override {}
  void clearCombo(const std::string&) override {}
  void addComboItems(const std::string&, const std::vector<std::string>&) override {}
  void insertComboItemFirst(const std::string&, const std::string&) override {}
  std::string comboText(const std::string&) override { return {}; }
  void setLabelEnabled(const std::string&, bool) override {}
  void setLabelText(const std::string&, const std::string&) override {}

  std::size_t documentCount() const { return documents_.size(); }

 private:
  // The first document of that name in the list, found through the
  // framework's index of names.
  std::shared_ptr<KBatchDocument> Find(const std::string& name) const;

  CSeInstance& instance_;
  // The documents it created; the framework's documents manager keeps their
  // creation order and finds them by name.
  std::unordered_map<const CSeDocument*, std::shared_ptr<KBatchDocument>> documents_;
};

// Installs the batch host, runs the start-up sequencer once and answers
// its exit code: 0 when the scripts succeeded, else 1.
int RunBatchHost(CSeInstance& instance, const SStartUpData& data);

}  // namespace symedit
