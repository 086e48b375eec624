/*
 * Holds a loaded design as a tree of shared_ptr nodes: a document has diagrams of pages and
 * libraries of cells, cells have numbered symbols, and pages, instances, nets, symbols and pins
 * carry the records and child nodes given to them. A node is built first and then filled through
 * its Set and Add methods, which move in the pointer they are passed. Getters lend raw pointers or
 * references to what the node holds, with null for a part that was not set. Ports, cells and
 * libraries are found through indexes that are filled as they are added.
 */
#include "sk/model.h"

#include "cpp/strings.h"

namespace sk {

// --- CHeader

struct CHeader::Impl {
  // Every record here is optional: a null pointer means it was not set, so code that reads a
  // header has to test what each getter returns.
  std::shared_ptr<K_line> datastamp;
  std::shared_ptr<D_line> boundingBox;
  std::shared_ptr<R_line> timestamp;
  std::shared_ptr<Y_line> blockType;
  std::shared_ptr<Z_line> sheetSize;
  std::shared_ptr<i_line> lastUsedId;
  std::shared_ptr<F_line> caseSensitive;
  std::shared_ptr<V_line> version;
};

// make_unique needs the complete Impl, so the constructor is defined below it; the same goes for
// the other classes here that keep an Impl.
CHeader::CHeader() : impl_(std::make_unique<Impl>()) {}
CHeader::~CHeader() = default;
// A second call drops the header's hold on the former record. A raw pointer taken earlier from the
// getter then stays valid only while something else shares that record. The other setters of the
// header work the same way.
void CHeader::SetDatastamp(std::shared_ptr<K_line> record) { impl_->datastamp = std::move(record); }
K_line* CHeader::GetDatastamp() const { return impl_->datastamp.get(); }
void CHeader::SetBoundingBox(std::shared_ptr<D_line> record) { impl_->boundingBox = std::move(record); }
D_line* CHeader::GetBoundingBox() const { return impl_->boundingBox.get(); }
void CHeader::SetTimestamp(std::shared_ptr<R_line> record) { impl_->timestamp = std::move(record); }
R_line* CHeader::GetTimestamp() const { return impl_->timestamp.get(); }
void CHeader::SetBlockType(std::shared_ptr<Y_line> record) { impl_->blockType = std::move(record); }
Y_line* CHeader::GetBlockType() const { return impl_->blockType.get(); }
void CHeader::SetSheetSize(std::shared_ptr<Z_line> record) { impl_->sheetSize = std::move(record); }
Z_line* CHeader::GetSheetSize() const { return impl_->sheetSize.get(); }
void CHeader::SetLastUsedId(std::shared_ptr<i_line> record) { impl_->lastUsedId = std::move(record); }
i_line* CHeader::GetLastUsedId() const { return impl_->lastUsedId.get(); }
void CHeader::SetCaseSensitive(std::shared_ptr<F_line> record) { impl_->caseSensitive = std::move(record); }
F_line* CHeader::GetCaseSensitive() const { return impl_->caseSensitive.get(); }
void CHeader::SetVersion(std::shared_ptr<V_line> record) { impl_->version = std::move(record); }
V_line* CHeader::GetVersion() const { return impl_->version.get(); }

// --- CPort

CPort::CPort(std::shared_ptr<P_line> line) : line_(std::move(line)) {}
CPort::~CPort() = default;
P_line* CPort::GetLine() const { return line_.get(); }
// A port keeps its parts as direct members instead of in an Impl. Style and label stay null until
// set, and attributes keep the order in which they were added.
void CPort::SetGraphStyle(std::shared_ptr<CGraphStyle> style) { graphStyle_ = std::move(style); }
CGraphStyle* CPort::GetGraphStyle() const { return graphStyle_.get(); }
void CPort::SetLabel(std::shared_ptr<CLabel> label) { label_ = std::move(label); }
CLabel* CPort::GetLabel() const { return label_.get(); }
void CPort::AddAttribute(std::shared_ptr<CAttribute> attribute) { attributes_.push_back(std::move(attribute)); }
AttributeList& CPort::GetAttributes() { return attributes_; }
const AttributeList& CPort::GetAttributes() const { return attributes_; }

// --- CUnconnectedPin, CConnectedPin

struct CUnconnectedPin::Impl {
  // Set once by the constructor and not replaceable afterwards; the attributes gather behind it in
  // the order of the AddAttribute calls.
  std::shared_ptr<X_line> line;
  AttributeList attributes;
};

CUnconnectedPin::CUnconnectedPin(std::shared_ptr<X_line> line) : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
}
CUnconnectedPin::~CUnconnectedPin() = default;
X_line* CUnconnectedPin::GetLine() const { return impl_->line.get(); }
void CUnconnectedPin::AddAttribute(std::shared_ptr<CAttribute> attribute) {
  impl_->attributes.push_back(std::move(attribute));
}
AttributeList& CUnconnectedPin::GetAttributes() { return impl_->attributes; }
const AttributeList& CUnconnectedPin::GetAttributes() const { return impl_->attributes; }

// Same shape as the unconnected pin but around a C record. Being a type of its own, it goes into
// the other pin list of an instance.
struct CConnectedPin::Impl {
  std::shared_ptr<C_line> line;
  AttributeList attributes;
};

CConnectedPin::CConnectedPin(std::shared_ptr<C_line> line) : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
}
CConnectedPin::~CConnectedPin() = default;
C_line* CConnectedPin::GetLine() const { return impl_->line.get(); }
void CConnectedPin::AddAttribute(std::shared_ptr<CAttribute> attribute) {
  impl_->attributes.push_back(std::move(attribute));
}
AttributeList& CConnectedPin::GetAttributes() { return impl_->attributes; }
const AttributeList& CConnectedPin::GetAttributes() const { return impl_->attributes; }

// --- CSegment

struct CSegment::Impl {
  // Held through the base ISegLine so that a bus or a net record fits. No separate flag is kept;
  // IsBus works the kind out from this object.
  std::shared_ptr<ISegLine> line;
  std::shared_ptr<CLabel> label;
  AttributeList attributes;
};

CSegment::CSegment(std::shared_ptr<ISegLine> line) : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
}
CSegment::~CSegment() = default;
ISegLine* CSegment::GetLine() const { return impl_->line.get(); }
// The record's dynamic type decides: a B_line makes a bus segment, anything else a net segment. A
// null line also gives false, because dynamic_cast of a null pointer yields null.
bool CSegment::IsBus() const { return dynamic_cast<const B_line*>(impl_->line.get()) != nullptr; }
void CSegment::SetLabel(std::shared_ptr<CLabel> label) { impl_->label = std::move(label); }
CLabel* CSegment::GetLabel() const { return impl_->label.get(); }
void CSegment::AddAttribute(std::shared_ptr<CAttribute> attribute) {
  impl_->attributes.push_back(std::move(attribute));
}
AttributeList& CSegment::GetAttributes() { return impl_->attributes; }
const AttributeList& CSegment::GetAttributes() const { return impl_->attributes; }

// --- CNet

struct CNet::Impl {
  std::shared_ptr<N_line> line;
  std::shared_ptr<Q_line> graphAttr;
  JointList joints;
  // Segments are split by kind as they are added. The order within each list is kept, but the
  // order between a bus segment and a net segment is not.
  SegmentList busSegments;
  SegmentList netSegments;
};

CNet::CNet(std::shared_ptr<N_line> line) : impl_(std::make_unique<Impl>()) { impl_->line = std::move(line); }
CNet::~CNet() = default;
N_line* CNet::GetLine() const { return impl_->line.get(); }
void CNet::SetGraphAttr(std::shared_ptr<Q_line> record) { impl_->graphAttr = std::move(record); }
Q_line* CNet::GetGraphAttr() const { return impl_->graphAttr.get(); }
void CNet::AddJoint(std::shared_ptr<J_line> joint) { impl_->joints.push_back(std::move(joint)); }
JointList& CNet::GetJoints() { return impl_->joints; }
const JointList& CNet::GetJoints() const { return impl_->joints; }
// The segment must not be null, since IsBus is called on it to choose the list. That choice can
// share a statement with std::move because the move is just a cast: the pointer is emptied inside
// push_back, after IsBus has run.
void CNet::AddSegment(std::shared_ptr<CSegment> segment) {
  (segment->IsBus() ? impl_->busSegments : impl_->netSegments).push_back(std::move(segment));
}
SegmentList& CNet::GetBusSegments() { return impl_->busSegments; }
const SegmentList& CNet::GetBusSegments() const { return impl_->busSegments; }
SegmentList& CNet::GetNetSegments() { return impl_->netSegments; }
const SegmentList& CNet::GetNetSegments() const { return impl_->netSegments; }

// --- CInstance

struct CInstance::Impl {
  std::shared_ptr<I_line> line;
  // The two pin lists are filled by separate Add methods, so the order between a connected and an
  // unconnected pin is not recorded. The attributes below belong to the instance itself; a pin
  // keeps its own.
  UnconnectedPinList unconnectedPins;
  ConnectedPinList connectedPins;
  AttributeList attributes;
  std::shared_ptr<CLabel> label;
};

CInstance::CInstance(std::shared_ptr<I_line> line) : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
}
CInstance::~CInstance() = default;
I_line* CInstance::GetLine() const { return impl_->line.get(); }
void CInstance::AddUnconnectedPin(std::shared_ptr<CUnconnectedPin> pin) {
  impl_->unconnectedPins.push_back(std::move(pin));
}
UnconnectedPinList& CInstance::GetUnconnectedPins() { return impl_->unconnectedPins; }
const UnconnectedPinList& CInstance::GetUnconnectedPins() const { return impl_->unconnectedPins; }
void CInstance::AddConnectedPin(std::shared_ptr<CConnectedPin> pin) { impl_->connectedPins.push_back(std::move(pin)); }
ConnectedPinList& CInstance::GetConnectedPins() { return impl_->connectedPins; }
const ConnectedPinList& CInstance::GetConnectedPins() const { return impl_->connectedPins; }
void CInstance::AddAttribute(std::shared_ptr<CAttribute> attribute) {
  impl_->attributes.push_back(std::move(attribute));
}
AttributeList& CInstance::GetAttributes() { return impl_->attributes; }
const AttributeList& CInstance::GetAttributes() const { return impl_->attributes; }
void CInstance::SetLabel(std::shared_ptr<CLabel> label) { impl_->label = std::move(label); }
CLabel* CInstance::GetLabel() const { return impl_->label.get(); }

// --- CPage

struct CPage::Impl {
  std::shared_ptr<CHeader> header;
  AttributeList attributes;
  FigureList figures;
  InstanceList instances;
  NetList nets;
  // Stays 0 until SetSheetNumber is called; it is not derived from the header or from the page's
  // place in a diagram.
  int sheetNumber = 0;
};

CPage::CPage() : impl_(std::make_unique<Impl>()) {}
CPage::~CPage() = default;
// Passing null clears the header. A walk from a page to one of its header records therefore has
// two pointers to test, the header and the record.
void CPage::SetHeader(std::shared_ptr<CHeader> header) { impl_->header = std::move(header); }
CHeader* CPage::GetHeader() const { return impl_->header.get(); }
void CPage::AddAttribute(std::shared_ptr<CAttribute> attribute) { impl_->attributes.push_back(std::move(attribute)); }
AttributeList& CPage::GetAttributes() { return impl_->attributes; }
const AttributeList& CPage::GetAttributes() const { return impl_->attributes; }
void CPage::AddFigure(std::shared_ptr<CFigure> figure) { impl_->figures.push_back(std::move(figure)); }
FigureList& CPage::GetFigures() { return impl_->figures; }
const FigureList& CPage::GetFigures() const { return impl_->figures; }
// Like the page's other Add methods this only appends: duplicates are kept, and instances and nets
// are not linked to each other here.
void CPage::AddInstance(std::shared_ptr<CInstance> instance) { impl_->instances.push_back(std::move(instance)); }
InstanceList& CPage::GetInstances() { return impl_->instances; }
const InstanceList& CPage::GetInstances() const { return impl_->instances; }
void CPage::AddNet(std::shared_ptr<CNet> net) { impl_->nets.push_back(std::move(net)); }
NetList& CPage::GetNets() { return impl_->nets; }
const NetList& CPage::GetNets() const { return impl_->nets; }
void CPage::SetSheetNumber(int number) { impl_->sheetNumber = number; }
int CPage::GetSheetNumber() const { return impl_->sheetNumber; }

// --- CDiagram

struct CDiagram::Impl {
  PageList pages;
  std::string name;
};

// The name is fixed here, as there is no setter; CDoc::FindDiagram compares against it.
CDiagram::CDiagram(std::string name) : impl_(std::make_unique<Impl>()) { impl_->name = std::move(name); }
CDiagram::~CDiagram() = default;
void CDiagram::AddPage(std::shared_ptr<CPage> page) { impl_->pages.push_back(std::move(page)); }
PageList& CDiagram::GetPages() { return impl_->pages; }
const PageList& CDiagram::GetPages() const { return impl_->pages; }
std::string CDiagram::GetName() const { return impl_->name; }

// --- CSymbol

struct CSymbol::Impl {
  std::shared_ptr<CHeader> header;
  AttributeList attributes;
  FigureList figures;
  PortList ports;
  // Positions stay right while the list grows at its end, even if its storage moves. Code that
  // edits the list through GetPorts must not erase or reorder ports, or the positions lead to
  // other ones.
  std::map<int, std::size_t> portIndex;  // pin id -> position of its first port
  std::string name;
};

CSymbol::CSymbol() : impl_(std::make_unique<Impl>()) {}
CSymbol::~CSymbol() = default;
void CSymbol::SetHeader(std::shared_ptr<CHeader> header) { impl_->header = std::move(header); }
CHeader* CSymbol::GetHeader() const { return impl_->header.get(); }
void CSymbol::AddAttribute(std::shared_ptr<CAttribute> attribute) {
  impl_->attributes.push_back(std::move(attribute));
}
AttributeList& CSymbol::GetAttributes() { return impl_->attributes; }
const AttributeList& CSymbol::GetAttributes() const { return impl_->attributes; }
void CSymbol::AddFigure(std::shared_ptr<CFigure> figure) { impl_->figures.push_back(std::move(figure)); }
FigureList& CSymbol::GetFigures() { return impl_->figures; }
const FigureList& CSymbol::GetFigures() const { return impl_->figures; }

void CSymbol::AddPort(std::shared_ptr<CPort> port) {
  // A port without a P record is filed under pin id 0, the same key as a pin numbered 0. The id is
  // read before the push_back because the pointer is empty once it has been moved.
  const int pinId = port->GetLine() ? port->GetLine()->pinId : 0;
  impl_->ports.push_back(std::move(port));
  // size() - 1 is the place of the port just appended, so this has to follow the push_back. Ports
  // with pin ids 5, 7, 5 leave 5 at position 0 and 7 at position 1; the third port is in the list,
  // but FindPort(5) returns the first.
  impl_->portIndex.emplace(pinId, impl_->ports.size() - 1);  // the first of a pin id stays
}

PortList& CSymbol::GetPorts() { return impl_->ports; }
const PortList& CSymbol::GetPorts() const { return impl_->ports; }

// Null for an id that no port was added under. The port returned is still held by the symbol's
// list.
CPort* CSymbol::FindPort(int pinId) const {
  const auto found = impl_->portIndex.find(pinId);
  return found == impl_->portIndex.end() ? nullptr : impl_->ports[found->second].get();
}

void CSymbol::SetName(std::string name) { impl_->name = std::move(name); }

// Prefers the spelling in the datastamp when it matches the set name apart from letter case: a
// symbol named nand2 with internal data NAND2 is reported as NAND2, while internal data OR2 leaves
// nand2. Without a header or a datastamp the set name is returned as well.
std::string CSymbol::GetName() const {
  const K_line* datastamp = impl_->header ? impl_->header->GetDatastamp() : nullptr;
  if (datastamp != nullptr && cpp::EqualNoCase(datastamp->internalData, impl_->name)) return datastamp->internalData;
  return impl_->name;
}

// --- CCell

struct CCell::Impl {
  SymbolMap symbols;
  std::string name;
};

CCell::CCell(std::string name) : impl_(std::make_unique<Impl>()) { impl_->name = std::move(name); }
CCell::~CCell() = default;
// A second symbol with the same number replaces the first, unlike the port, cell and library
// indexes, where the first one stays.
void CCell::SetSymbol(unsigned number, std::shared_ptr<CSymbol> symbol) {
  impl_->symbols[number] = std::move(symbol);
}
const SymbolMap& CCell::GetSymbols() const { return impl_->symbols; }

// Uses find rather than operator[], which would add an empty entry for each unknown number. An
// unknown number gives null.
CSymbol* CCell::FindSymbol(unsigned number) const {
  const auto found = impl_->symbols.find(number);
  return found == impl_->symbols.end() ? nullptr : found->second.get();
}

// Gives up the cell's share of its symbols while the cell and its name remain. Symbols without
// another owner are destroyed, and pointers got from FindSymbol to them end there.
void CCell::ReleaseSymbols() { impl_->symbols.clear(); }

std::string CCell::GetName() const { return impl_->name; }

// --- CLibrary

struct CLibrary::Impl {
  std::string name;
  std::string configuredName;
  int kind = 0;
  CellList cells;
  // These pointers do not own the cells; the list above keeps them alive, so a cell must not be
  // removed from it while its entry remains. Names that NoCasePred treats as equal share one
  // entry.
  std::map<std::string, CCell*, cpp::NoCasePred> cellIndex;
};

CLibrary::CLibrary(std::string name, std::string configuredName, int kind) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  impl_->configuredName = std::move(configuredName);
  impl_->kind = kind;
}
CLibrary::~CLibrary() = default;

// The key is the name argument, not the cell's own GetName, so the two may differ. cell.get() has
// to come before the move, which empties the pointer. A cell whose key is already taken still
// joins the list, but FindCell does not return it under that name.
void CLibrary::AddCell(std::shared_ptr<CCell> cell, const std::string& name) {
  impl_->cellIndex.emplace(name, cell.get());  // the first of a name stays
  impl_->cells.push_back(std::move(cell));
}

CellList& CLibrary::GetCells() { return impl_->cells; }
const CellList& CLibrary::GetCells() const { return impl_->cells; }

CCell* CLibrary::FindCell(const std::string& name) const {
  const auto found = impl_->cellIndex.find(name);
  return found == impl_->cellIndex.end() ? nullptr : found->second;
}

std::string CLibrary::GetName() const { return impl_->name; }
int CLibrary::GetKind() const { return impl_->kind; }

// --- CDoc

struct CDoc::Impl {
  DiagramList diagrams;
  LibraryList libraries;
  // Same arrangement as the cell index of a library: borrowed pointers, kept alive by the
  // libraries list.
  std::map<std::string, CLibrary*, cpp::NoCasePred> libraryIndex;
};

CDoc::CDoc() : impl_(std::make_unique<Impl>()) {}
CDoc::~CDoc() = default;
void CDoc::AddDiagram(std::shared_ptr<CDiagram> diagram) { impl_->diagrams.push_back(std::move(diagram)); }
DiagramList& CDoc::GetDiagrams() { return impl_->diagrams; }
const DiagramList& CDoc::GetDiagrams() const { return impl_->diagrams; }

// Diagrams have no index, so this scans them in the order added and the first match wins. Null
// when no name matches.
CDiagram* CDoc::FindDiagram(const std::string& name) const {
  for (const auto& diagram : impl_->diagrams)
    if (cpp::EqualNoCase(diagram->GetName(), name)) return diagram.get();
  return nullptr;
}

// The library must not be null, since its name is read for the key. A later library of an equal
// name is still met by loops over the list, such as the one in GetPrimaryLibraryName, but not by
// FindLibrary.
void CDoc::AddLibrary(std::shared_ptr<CLibrary> library) {
  impl_->libraryIndex.emplace(library->GetName(), library.get());  // the first of a name stays
  impl_->libraries.push_back(std::move(library));
}

LibraryList& CDoc::GetLibraries() { return impl_->libraries; }
const LibraryList& CDoc::GetLibraries() const { return impl_->libraries; }

CLibrary* CDoc::FindLibrary(const std::string& name) const {
  const auto found = impl_->libraryIndex.find(name);
  return found == impl_->libraryIndex.end() ? nullptr : found->second;
}

// Searches just the one library that FindLibrary returns, so a cell that sits only in a second
// library of the same name is not found. Null stands for an unknown library as well as for an
// unknown cell.
CCell* CDoc::FindCell(const std::string& libraryName, const std::string& cellName) const {
  const CLibrary* library = FindLibrary(libraryName);
  return library ? library->FindCell(cellName) : nullptr;
}

// The first library of kind 0 in the order added. With none of that kind the result is an empty
// string, which callers have to tell apart from a name.
std::string CDoc::GetPrimaryLibraryName() const {
  for (const auto& library : impl_->libraries)
    if (library->GetKind() == 0) return library->GetName();
  return std::string();
}

}  // namespace sk
