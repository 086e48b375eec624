#pragma once
// Sheets of the symbol editor's model: a schematic view's diagram of pages,
// each page an item container of elements (symbol instances), off-page
// connectors, nets and texts; and the visitor that walks them.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "edif/document.h"

namespace edif {

class CElem;
class CNet;

// Visits the items of a page: the item kinds of a symbol and the sheet's own.
class CConstDiagramItemVisitor : public CConstItemVisitor {
 public:
  virtual void visitRipper(const CItem& item) { (void)item; }
  virtual void visitOffPageConnector(const CItem& item, const COffPageConnector& face) { (void)item, (void)face; }
  virtual void visitElem(const CItem& item, const CElem& face) { (void)item, (void)face; }
  virtual void visitNet(const CItem& item, const CNet& face) { (void)item, (void)face; }
};

class CPage : public CItemsContainer {
 public:
  explicit CPage(std::string name = {}) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  cpp::CBox GetPageSize() const { return size_; }
  void SetPageSize(const cpp::CBox& size) { size_ = size; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }
  void accept(CConstItemVisitor& visitor) const { AcceptItems(visitor); }

 private:
  std::string name_;
  cpp::CBox size_;
  CAttributes attributes_;
};

class CDiagram {
 public:
  using page_iterator = std::vector<std::shared_ptr<CPage>>::const_iterator;
  CPage& push_back_page(std::shared_ptr<CPage> page) {
    pages_.push_back(std::move(page));
    return *pages_.back();
  }
  CPage& push_back_page(boost::shared_ptr<CPage> page) {
    return push_back_page(std::shared_ptr<CPage>(page.get(), [keep = page](CPage*) {}));
  }
  page_iterator beginPages() const { return pages_.begin(); }
  page_iterator endPages() const { return pages_.end(); }
  std::size_t PageCount() const { return pages_.size(); }

 private:
  std::vector<std::shared_ptr<CPage>> pages_;
};

// A port of an element: the symbol's port of that name, with the
// attributes of this instance.
class CInstancePort {
 public:
  explicit CInstancePort(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }

 private:
  std::string name_;
  CAttributes attributes_;
};

// An instance of a symbol on a page, named by library, cell, view and
// symbol name. Made for a symbol, it has one instance port per port of the
// symbol, in the symbol's order.
class CElem : public CItem {
 public:
  using port_iterator = std::vector<CInstancePort>::const_iterator;

  CElem() = default;
  explicit CElem(const CSymbol& symbol);

  const std::string& GetLibrary() const { return library_; }
  void SetLibrary(std::string library) { library_ = std::move(library); }
  const std::string& GetCell() const { return cell_; }
  void SetCell(std::string cell) { cell_ = std::move(cell); }
  const std::string& GetView() const { return view_; }
  void SetView(std::string view) { view_ = std::move(view); }
  const std::string& GetSymbolName() const { return symbol_; }
  void SetSymbolName(std::string symbol) { symbol_ = std::move(symbol); }
  bool IsMirrorY() const { return mirrorY_; }
  void SetMirrorY(bool on) { mirrorY_ = on; }
  int GetAngle() const { return angle_; }
  void SetAngle(int angle) { angle_ = angle; }
  const std::string& GetDesignator() const { return designator_; }
  bool IsDesignatorDisplayed() const { return designatorShown_; }
  void SetDesignator(std::string designator, bool display) { designator_ = std::move(designator), designatorShown_ = display; }
  const std::string& GetReference() const { return reference_; }
  void SetReference(std::string reference) { reference_ = std::move(reference); }
  cpp::CPoint GetOrigin() const { return origin_; }
  void SetOrigin(const cpp::CPoint& origin) { origin_ = origin; }
  const std::string& GetInstanceName() const { return instanceName_; }
  void SetInstanceName(std::string name) { instanceName_ = std::move(name); }

  // The instance port of that name (case ignored); null when there is none.
  CInstancePort* findPortInstance(const std::string& name);
  const CInstancePort* findPortInstance(const std::string& name) const;
  CInstancePort& AddPortInstance(std::string name);
  port_iterator beginPorts() const { return ports_.begin(); }
  port_iterator endPorts() const { return ports_.end(); }

  void Accept(CItemVisitor& visitor) override { visitor.visitOther(*this, kOtherElem); }
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::string library_, cell_, view_, symbol_;
  bool mirrorY_ = false;
  int angle_ = 0;
  std::string designator_;
  bool designatorShown_ = false;
  std::string reference_;
  cpp::CPoint origin_;
  std::string instanceName_;
  std::vector<CInstancePort> ports_;
  std::unordered_map<std::string, std::size_t> portIndex_;  // lower-case name -> position in ports_
};

// What a subnet connects: a terminal (an off-page connector's) or a port of
// an instance.
class CNetReference {
 public:
  virtual ~CNetReference() = default;
};

class CTerminalRef : public CNetReference {
 public:
  CTerminalRef(int type, std::string designator) : type_(type), designator_(std::move(designator)) {}
  int GetType() const { return type_; }
  const std::string& GetDesignator() const { return designator_; }

 private:
  int type_;
  std::string designator_;
};

class CInstancePortRef : public CNetReference {
 public:
  CInstancePortRef(std::string pin, std::string designator, std::string symbol, std::string symbol2,
                   std::string library)
      : pin_(std::move(pin)), designator_(std::move(designator)), symbol_(std::move(symbol)),
        symbol2_(std::move(symbol2)), library_(std::move(library)) {}
  const std::string& GetPin() const { return pin_; }
  const std::string& GetDesignator() const { return designator_; }
  const std::string& GetSymbol() const { return symbol_; }
  const std::string& GetSymbol2() const { return symbol2_; }
  const std::string& GetLibrary() const { return library_; }

 private:
  std::string pin_, designator_, symbol_, symbol2_, library_;
};

// A connected part of a net: its branches (polylines), its label (the id of
// a text of the page, kNoItem for none), its graphics and references.
class CSubNet {
 public:
  using Branch = std::vector<cpp::CPoint>;
  using branch_iterator = std::vector<Branch>::const_iterator;
  using References = std::vector<std::shared_ptr<CNetReference>>;

  explicit CSubNet(std::string name = {}) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  void insertBranch(Branch points) { branches_.push_back(std::move(points)); }
  branch_iterator beginBranches() const { return branches_.begin(); }
  branch_iterator endBranches() const { return branches_.end(); }
  HITEM GetLabel() const { return label_; }
  void SetLabel(HITEM label) { label_ = label; }
  IGraphicsAttr& getGraphicsAttr() { return graphics_; }
  const IGraphicsAttr& getGraphicsAttr() const { return graphics_; }
  void insertReferences(const References& references) {
    references_.insert(references_.end(), references.begin(), references.end());
  }
  void insertReference(std::shared_ptr<CNetReference> reference) { references_.push_back(std::move(reference)); }
  const References& GetReferences() const { return references_; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }

 private:
  std::string name_;
  std::vector<Branch> branches_;
  HITEM label_ = kNoItem;
  IGraphicsAttr graphics_;
  References references_;
  CAttributes attributes_;
};

// A net of a page: a bus when made for members (their count given at
// construction), global or local, of subnets, with its member names.
class CNet : public CItem {
 public:
  using subnet_iterator = std::vector<std::shared_ptr<CSubNet>>::const_iterator;

  CNet(std::string name, std::string rename, std::string comment, int memberCount, bool global)
      : name_(std::move(name)), rename_(std::move(rename)), comment_(std::move(comment)), memberCount_(memberCount),
        global_(global) {}
  const std::string& GetName() const { return name_; }
  const std::string& GetRename() const { return rename_; }
  const std::string& GetComment() const { return comment_; }
  int GetMemberCount() const { return memberCount_; }
  bool IsBus() const { return memberCount_ > 0; }
  bool IsGlobal() const { return global_; }
  void SetGlobal(bool on) { global_ = on; }
  CSubNet& insertSubnet(std::shared_ptr<CSubNet> subnet) {
    subnets_.push_back(std::move(subnet));
    return *subnets_.back();
  }
  CSubNet& insertSubnet(boost::shared_ptr<CSubNet> subnet) {
    return insertSubnet(std::shared_ptr<CSubNet>(subnet.get(), [keep = subnet](CSubNet*) {}));
  }
  subnet_iterator beginSubNets() const { return subnets_.begin(); }
  subnet_iterator endSubNets() const { return subnets_.end(); }
  void push_back_member(std::string member) { members_.push_back(std::move(member)); }
  const std::vector<std::string>& GetMembers() const { return members_; }

  void Accept(CItemVisitor& visitor) override { visitor.visitOther(*this, kOtherNet); }
  void Accept(CConstItemVisitor& visitor) const override;

 private:
  std::string name_, rename_, comment_;
  int memberCount_ = 0;
  bool global_ = false;
  std::vector<std::shared_ptr<CSubNet>> subnets_;
  std::vector<std::string> members_;
};

// The symbol an element shows: looked up by the element's cell, view,
// symbol and library names; an element without a library name looks in the
// given library first, then in any. Null when there is none.
CSymbol* GetSymbol(const CEdifDocument& document, const CLibrary* library, const CCell* cell, const CView* view,
                   const CElem& element);

// The top-level cell of a library: the first cell with a schematic view that
// has a diagram, else the first cell; "" for a library without cells.
std::string detectTopLevelCell(const CLibrary& library);

}  // namespace edif
