// Documents, their symbol copies and edit steps, and the documents manager.
#include "editor/Document.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "cpp/path.h"
#include "editor/Instance.h"
#include "editor/SymbolNames.h"

namespace symedit {

namespace {

// Rebuilds each item it visits in the target symbol, with the same id,
// visibility and attributes.
class SymbolCopier final : public edif::CConstItemVisitor {
 public:
  explicit SymbolCopier(edif::CSymbol& target) : target_(target) {}

  void visitRect(const edif::CItem& i, const edif::IRect& f, const edif::CGraphics& g) override {
    Figure(i, std::make_unique<edif::CRect>(f.GetBox()), g);
  }
  void visitLine(const edif::CItem& i, const edif::ILine& f, const edif::CGraphics& g) override {
    Figure(i, std::make_unique<edif::CLine>(f.GetPoints()), g);
  }
  void visitEllipse(const edif::CItem& i, const edif::IEllipse& f, const edif::CGraphics& g) override {
    Figure(i, std::make_unique<edif::CEllipse>(f.GetBox()), g);
  }
  void visitBezier(const edif::CItem& i, const edif::IBezier& f, const edif::CGraphics& g) override {
    Figure(i, std::make_unique<edif::CBezier>(f.GetPoints()), g);
  }
  void visitArc(const edif::CItem& i, const edif::IArc& f, const edif::CGraphics& g) override {
    Figure(i, std::make_unique<edif::CArc>(f.GetPoints()), g);
  }
  void visitText(const edif::CItem& i, const edif::IText& f) override {
    Place(i, std::make_unique<edif::CText>(f.GetText(), f.GetOrigin()));
  }
  void visitPin(const edif::CItem& i, const edif::IPin& f) override { Place(i, std::make_unique<edif::CPin>(f.GetName())); }
  void visitPort(const edif::CItem& i, const edif::IPort& f) override {
    Place(i, std::make_unique<edif::CPort>(f.GetName()));
  }
  void visitBitmap(const edif::CItem& i, const edif::IBitmap& f) override {
    Place(i, std::make_unique<edif::CBitmap>(f.GetName()));
  }
  void visitState(const edif::CItem& i, const edif::IState& f) override {
    Place(i, std::make_unique<edif::CState>(f.GetName()));
  }
  void visitTransition(const edif::CItem& i, const edif::ITransition& f) override {
    Place(i, std::make_unique<edif::CTransition>(f.GetName()));
  }
  void visitIOCell(const edif::CItem& i, const edif::IIOCell& f) override {
    Place(i, std::make_unique<edif::CIOCell>(f.GetName()));
  }
  void visitComponent(const edif::CItem& i, const edif::IComponent& f) override {
    Place(i, std::make_unique<edif::CComponent>(f.GetName()));
  }
  void visitOther(const edif::CItem& i, int kind) override {
    const auto* connector = dynamic_cast<const edif::COffPageConnector*>(&i);
    if (kind != edif::kOtherOffPageConnector || connector == nullptr)
      throw std::logic_error("cannot copy an item of kind " + std::to_string(kind));
    Place(i, std::make_unique<edif::COffPageConnector>(connector->GetTemplate(), connector->GetOrigin(),
                                                       connector->GetAngle()));
  }

 private:
  template <typename Item>
  void Figure(const edif::CItem& from, std::unique_ptr<Item> to, const edif::CGraphics& graphics) {
    to->Graphics() = graphics;
    Place(from, std::move(to));
  }
  void Place(const edif::CItem& from, std::unique_ptr<edif::CItem> to) {
    to->SetId(from.GetId());
    to->SetVisible(from.IsVisible());
    to->GetAttributes() = from.GetAttributes();
    target_.takeoverItem(std::move(to));
  }

  edif::CSymbol& target_;
};

std::filesystem::file_time_type TimeOf(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

std::shared_ptr<edif::CSymbol> CopySymbol(const edif::CSymbol& symbol) {
  auto copy = std::make_shared<edif::CSymbol>(symbol.NameGet());
  copy->GetAttributes() = symbol.GetAttributes();
  SymbolCopier copier(*copy);
  symbol.Accept(copier);
  return copy;
}

// --- CSeDocument

CSeDocument::CSeDocument(CSeInstance& instance, const std::string& ownName)
    : instance_(instance),
      ownName_(ownName.empty() ? getSymbolUniqueName(instance.documentsGet().names()) : ownName) {
  instance_.documentsGet().add(this);
}

CSeDocument::~CSeDocument() { instance_.documentClosed(this); }

std::string CSeDocument::NameGet() const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  return symbol != nullptr ? symbol->NameGet() : ownName_;
}

edif::CSymbol& CSeDocument::addSymbol(std::shared_ptr<edif::CSymbol> symbol) {
  symbols_.push_back(std::move(symbol));
  return *symbols_.back();
}

edif::CSymbol* CSeDocument::symbolGet(const std::string& name) const {
  for (const auto& symbol : symbols_)
    if (symbol->NameGet() == name) return symbol.get();
  return nullptr;
}

void CSeDocument::replaceSymbol(const std::string& name, std::shared_ptr<edif::CSymbol> symbol) {
  for (auto& slot : symbols_)
    if (slot->NameGet() == name) {
      slot = std::move(symbol);
      return;
    }
  symbols_.push_back(std::move(symbol));
}

void CSeDocument::FileNameSet(const std::string& fileName) {
  fileName_ = fileName;
  fileTime_ = fileName.empty() ? std::filesystem::file_time_type{} : TimeOf(fileName);
}

bool CSeDocument::FileUpdated() const {
  if (fileName_.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) return false;
  return TimeOf(fileName_) != fileTime_;
}

void CSeDocument::markSaved() {
  const bool wasModified = history_.modified();
  history_.markSaved();
  if (!fileName_.empty()) fileTime_ = TimeOf(fileName_);
  if (wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

void CSeDocument::markModified() {
  const bool wasModified = history_.modified();
  history_.markModified();
  if (!wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

void CSeDocument::notify(const std::function<void(IDocumentNotify&)>& call) const {
  receivers_.notify(call);
  instance_.documentReceiversGet().notify(call);
}

bool CSeDocument::edit(const std::string& description, const std::function<bool(edif::CSymbol&)>& change) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  auto slot = std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
  if (slot == symbols_.end()) return false;
  struct Executing {
    const CSeDocument& document;
    explicit Executing(const CSeDocument& d) : document(d) {
      document.notify([](IDocumentNotify& r) { r.NotifyStartExecuting(); });
    }
    ~Executing() {
      document.notify([](IDocumentNotify& r) { r.NotifyFinishExecuting(); });
    }
  } executing(*this);
  // The change works on a copy, which takes the symbol's place only when it succeeds.
  std::shared_ptr<edif::CSymbol> changed = CopySymbol(**slot);
  if (!change(*changed)) return false;
  const bool wasModified = history_.modified();
  history_.record(*slot, description);
  *slot = std::move(changed);
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

bool CSeDocument::undo(std::size_t count) { return Step(false, count); }
bool CSeDocument::redo(std::size_t count) { return Step(true, count); }

bool CSeDocument::Step(bool forward, std::size_t count) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  auto slot = std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
  if (slot == symbols_.end()) return false;
  const bool wasModified = history_.modified();
  if (!(forward ? history_.redo(*slot, count) : history_.undo(*slot, count))) return false;
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

void CSeDocument::AfterChange(bool wasModified, const std::string& oldName, const std::string& newName) {
  if (newName != oldName) {  // the step renamed the symbol: the active symbol follows it
    activeSymbolGet().SetActiveSymbol(newName);
    notify([&](IDocumentNotify& r) { r.NotifySymbolRenamed(newName, oldName); });
  }
  if (wasModified != history_.modified()) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

// --- CDocumentsManager

CSeDocument* CDocumentsManager::find(const std::string& name) const {
  for (CSeDocument* document : documents_)
    if (document->NameGet() == name) return document;
  return nullptr;
}

CSeDocument* CDocumentsManager::findByFile(const std::string& path) const {
  const std::string wanted = cpp::NormalizePath(path).string();
  for (CSeDocument* document : documents_)
    if (!document->FileNameGet().empty() && cpp::NormalizePath(document->FileNameGet()).string() == wanted)
      return document;
  return nullptr;
}

std::vector<std::string> CDocumentsManager::names() const {
  std::vector<std::string> names;
  for (const CSeDocument* document : documents_) names.push_back(document->NameGet());
  return names;
}

void CDocumentsManager::remove(CSeDocument* document) {
  documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
}

}  // namespace symedit
