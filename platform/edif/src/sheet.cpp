// Sheets: pages of elements, off-page connectors and nets.
#include "edif/sheet.h"

#include "edif/helpers.h"

namespace edif {

// Joins views with their diagrams, builds elements from symbols, sends page items to visitors and
// finds the symbol an element stands for. A diagram given as a plain pointer belongs to the view
// from then on. An element keeps its ports in a list and their positions under the lower-case
// name, so both are filled together in AddPortInstance.
void CView::SetDiagram(CDiagram* diagram) { diagram_.reset(diagram); }

// One port instance is made for each port directly in the symbol, in item order.
CElem::CElem(const CSymbol& symbol) {
  for (const auto& item : symbol.GetItems())
    if (const auto* port = dynamic_cast<const CPort*>(item.get())) AddPortInstance(port->GetName());
}

CInstancePort* CElem::findPortInstance(const std::string& name) {
  auto found = portIndex_.find(cpp::ToLower(name));
  return found == portIndex_.end() ? nullptr : &ports_[found->second];
}

const CInstancePort* CElem::findPortInstance(const std::string& name) const {
  return const_cast<CElem*>(this)->findPortInstance(name);
}

CInstancePort& CElem::AddPortInstance(std::string name) {
  // The size before adding is the position of the new port, and the name is still needed here
  // before it is moved.
  portIndex_.emplace(cpp::ToLower(name), ports_.size());  // the first port of a name is the one found
  return ports_.emplace_back(std::move(name));
}

// A visitor that knows diagram items gets the element as such; any other is told only the kind.
void CElem::Accept(CConstItemVisitor& visitor) const {
  if (auto* diagram = dynamic_cast<CConstDiagramItemVisitor*>(&visitor))
    diagram->visitElem(*this, *this);
  else
    visitor.visitOther(*this, kOtherElem);
}

void CNet::Accept(CConstItemVisitor& visitor) const {
  if (auto* diagram = dynamic_cast<CConstDiagramItemVisitor*>(&visitor))
    diagram->visitNet(*this, *this);
  else
    visitor.visitOther(*this, kOtherNet);
}

void COffPageConnector::Accept(CConstItemVisitor& visitor) const {
  if (auto* diagram = dynamic_cast<CConstDiagramItemVisitor*>(&visitor))
    diagram->visitOffPageConnector(*this, *this);
  else
    visitor.visitOther(*this, kOtherOffPageConnector);
}

CSymbol* GetSymbol(const CEdifDocument& document, const CLibrary* library, const CCell*, const CView*,
                   const CElem& element) {
  CSymbol* symbol = nullptr;
  CView* view = nullptr;
  CCell* cell = nullptr;
  CLibrary* found = nullptr;
  std::string libraryName = element.GetLibrary();
  // An element that names no library is looked for in the given one first, then in all libraries.
  // One that names a library is looked for only there.
  if (libraryName.empty() && library) {
    CSymbolRef ref(element.GetCell(), element.GetView(), element.GetSymbolName(), library->GetName());
    if (find_symbol(document, ref, symbol, view, cell, found)) return symbol;
  }
  CSymbolRef ref(element.GetCell(), element.GetView(), element.GetSymbolName(), libraryName);
  return find_symbol(document, ref, symbol, view, cell, found) ? symbol : nullptr;
}

// The first cell with a schematic view that has a diagram; failing that the first cell, and an
// empty name for a library without cells.
std::string detectTopLevelCell(const CLibrary& library) {
  for (auto cell = library.beginCell(); cell != library.endCell(); ++cell)
    for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
      if ((*view)->GetType() == CView::kSchematic && (*view)->GetDiagram()) return (*cell)->GetName();
  return library.beginCell() == library.endCell() ? std::string() : (*library.beginCell())->GetName();
}

}  // namespace edif
