#pragma once
// The document model of the schematic ASCII files: a document holds diagrams
// (schematics) of pages (sheets) and libraries of cells of symbols; pages and
// symbols hold their header, attributes, figures, and instances and nets or
// ports. The model keeps the line records as they were read or built, in file
// order.
//
// Every class is a handle that cannot be copied, over a private
// implementation (a symbol's port holds its parts in place). Parts are held
// by std::shared_ptr; getters of single parts return plain pointers, null
// when absent; list getters return the list itself. Names of libraries,
// cells, symbols and diagrams compare without regard to case; an index keeps
// the first entry of a name, the lists keep all.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sk/items.h"
#include "sk/records.h"

namespace sk {

class CHeader;
class CPort;
class CInstance;
class CNet;
class CSegment;
class CUnconnectedPin;
class CConnectedPin;
class CPage;
class CDiagram;
class CSymbol;
class CCell;
class CLibrary;

using PortList = std::vector<std::shared_ptr<CPort>>;
using InstanceList = std::vector<std::shared_ptr<CInstance>>;
using NetList = std::vector<std::shared_ptr<CNet>>;
using SegmentList = std::vector<std::shared_ptr<CSegment>>;
using JointList = std::vector<std::shared_ptr<J_line>>;
using UnconnectedPinList = std::vector<std::shared_ptr<CUnconnectedPin>>;
using ConnectedPinList = std::vector<std::shared_ptr<CConnectedPin>>;
using PageList = std::vector<std::shared_ptr<CPage>>;
using DiagramList = std::vector<std::shared_ptr<CDiagram>>;
using LibraryList = std::vector<std::shared_ptr<CLibrary>>;
using CellList = std::vector<std::shared_ptr<CCell>>;
using SymbolMap = std::map<unsigned, std::shared_ptr<CSymbol>>;

// The header records of a page or symbol, one of each kind.
class CHeader {
 public:
  CHeader();
  ~CHeader();
  CHeader(const CHeader&) = delete;
  CHeader& operator=(const CHeader&) = delete;

  void SetDatastamp(std::shared_ptr<K_line> record);
  K_line* GetDatastamp() const;
  void SetBoundingBox(std::shared_ptr<D_line> record);
  D_line* GetBoundingBox() const;
  void SetTimestamp(std::shared_ptr<R_line> record);
  R_line* GetTimestamp() const;
  void SetBlockType(std::shared_ptr<Y_line> record);
  Y_line* GetBlockType() const;
  void SetSheetSize(std::shared_ptr<Z_line> record);
  Z_line* GetSheetSize() const;
  void SetLastUsedId(std::shared_ptr<i_line> record);
  i_line* GetLastUsedId() const;
  void SetCaseSensitive(std::shared_ptr<F_line> record);
  F_line* GetCaseSensitive() const;
  void SetVersion(std::shared_ptr<V_line> record);
  V_line* GetVersion() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A pin of a symbol (P record) with its graph style, label and attributes.
class CPort {
 public:
  explicit CPort(std::shared_ptr<P_line> line);
  ~CPort();
  CPort(const CPort&) = delete;
  CPort& operator=(const CPort&) = delete;

  P_line* GetLine() const;
  void SetGraphStyle(std::shared_ptr<CGraphStyle> style);
  CGraphStyle* GetGraphStyle() const;
  void SetLabel(std::shared_ptr<CLabel> label);
  CLabel* GetLabel() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;

 private:
  // In place: a library holds a port per pin of every symbol.
  std::shared_ptr<P_line> line_;
  std::shared_ptr<CGraphStyle> graphStyle_;
  std::shared_ptr<CLabel> label_;
  AttributeList attributes_;
};

// A pin of an instance on no net (X record).
class CUnconnectedPin {
 public:
  explicit CUnconnectedPin(std::shared_ptr<X_line> line);
  ~CUnconnectedPin();
  CUnconnectedPin(const CUnconnectedPin&) = delete;
  CUnconnectedPin& operator=(const CUnconnectedPin&) = delete;

  X_line* GetLine() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A pin of an instance on a net (C record).
class CConnectedPin {
 public:
  explicit CConnectedPin(std::shared_ptr<C_line> line);
  ~CConnectedPin();
  CConnectedPin(const CConnectedPin&) = delete;
  CConnectedPin& operator=(const CConnectedPin&) = delete;

  C_line* GetLine() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A bus (B) or net (S) segment with its label and attributes.
class CSegment {
 public:
  explicit CSegment(std::shared_ptr<ISegLine> line);
  ~CSegment();
  CSegment(const CSegment&) = delete;
  CSegment& operator=(const CSegment&) = delete;

  ISegLine* GetLine() const;
  bool IsBus() const;  // the record is a B record
  void SetLabel(std::shared_ptr<CLabel> label);
  CLabel* GetLabel() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A net (N record) with its Q record, joints and segments.
class CNet {
 public:
  explicit CNet(std::shared_ptr<N_line> line);
  ~CNet();
  CNet(const CNet&) = delete;
  CNet& operator=(const CNet&) = delete;

  N_line* GetLine() const;
  void SetGraphAttr(std::shared_ptr<Q_line> record);
  Q_line* GetGraphAttr() const;
  void AddJoint(std::shared_ptr<J_line> joint);
  JointList& GetJoints();
  const JointList& GetJoints() const;
  // To the bus segments for a B record, else to the net segments.
  void AddSegment(std::shared_ptr<CSegment> segment);
  SegmentList& GetBusSegments();
  const SegmentList& GetBusSegments() const;
  SegmentList& GetNetSegments();
  const SegmentList& GetNetSegments() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A placed symbol (I record) with its pins, attributes and label.
class CInstance {
 public:
  explicit CInstance(std::shared_ptr<I_line> line);
  ~CInstance();
  CInstance(const CInstance&) = delete;
  CInstance& operator=(const CInstance&) = delete;

  I_line* GetLine() const;
  void AddUnconnectedPin(std::shared_ptr<CUnconnectedPin> pin);
  UnconnectedPinList& GetUnconnectedPins();
  const UnconnectedPinList& GetUnconnectedPins() const;
  void AddConnectedPin(std::shared_ptr<CConnectedPin> pin);
  ConnectedPinList& GetConnectedPins();
  const ConnectedPinList& GetConnectedPins() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;
  void SetLabel(std::shared_ptr<CLabel> label);
  CLabel* GetLabel() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A sheet.
class CPage {
 public:
  CPage();
  ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  void SetHeader(std::shared_ptr<CHeader> header);
  CHeader* GetHeader() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);  // U records
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;
  void AddFigure(std::shared_ptr<CFigure> figure);
  FigureList& GetFigures();
  const FigureList& GetFigures() const;
  void AddInstance(std::shared_ptr<CInstance> instance);
  InstanceList& GetInstances();
  const InstanceList& GetInstances() const;
  void AddNet(std::shared_ptr<CNet> net);
  NetList& GetNets();
  const NetList& GetNets() const;
  void SetSheetNumber(int number);
  int GetSheetNumber() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A schematic: its pages in order.
class CDiagram {
 public:
  explicit CDiagram(std::string name);
  ~CDiagram();
  CDiagram(const CDiagram&) = delete;
  CDiagram& operator=(const CDiagram&) = delete;

  void AddPage(std::shared_ptr<CPage> page);
  PageList& GetPages();
  const PageList& GetPages() const;
  std::string GetName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A symbol: header, attributes (U records), figures and ports, found by pin id.
class CSymbol {
 public:
  CSymbol();
  ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  void SetHeader(std::shared_ptr<CHeader> header);
  CHeader* GetHeader() const;
  void AddAttribute(std::shared_ptr<CAttribute> attribute);
  AttributeList& GetAttributes();
  const AttributeList& GetAttributes() const;
  void AddFigure(std::shared_ptr<CFigure> figure);
  FigureList& GetFigures();
  const FigureList& GetFigures() const;
  // Appends the port; the first port of a pin id is the one FindPort gives.
  void AddPort(std::shared_ptr<CPort> port);
  PortList& GetPorts();
  const PortList& GetPorts() const;
  CPort* FindPort(int pinId) const;
  // Exchanges the whole content (header, records, name) with another symbol.
  void Swap(CSymbol& other) noexcept { impl_.swap(other.impl_); }
  // The name under which the symbol was loaded.
  void SetName(std::string name);
  // The K record's internal data when it equals the loaded name without
  // regard to case (the file's own spelling), else the loaded name.
  std::string GetName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The symbols of one cell, one per symbol number.
class CCell {
 public:
  explicit CCell(std::string name);
  ~CCell();
  CCell(const CCell&) = delete;
  CCell& operator=(const CCell&) = delete;

  // Stores the symbol under the number, replacing one stored there.
  void SetSymbol(unsigned number, std::shared_ptr<CSymbol> symbol);
  const SymbolMap& GetSymbols() const;  // ascending numbers
  CSymbol* FindSymbol(unsigned number) const;
  // Drops every symbol, so that a walk which has translated them frees them at once.
  void ReleaseSymbols();
  std::string GetName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A library of cells; kind 0 is the project's primary library.
class CLibrary {
 public:
  CLibrary(std::string name, std::string configuredName, int kind);
  ~CLibrary();
  CLibrary(const CLibrary&) = delete;
  CLibrary& operator=(const CLibrary&) = delete;

  // Appends the cell and indexes it under `name` unless a cell of that name
  // (in any case) is indexed already.
  void AddCell(std::shared_ptr<CCell> cell, const std::string& name);
  CellList& GetCells();
  const CellList& GetCells() const;
  CCell* FindCell(const std::string& name) const;
  std::string GetName() const;
  int GetKind() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CDoc {
 public:
  CDoc();
  ~CDoc();
  CDoc(const CDoc&) = delete;
  CDoc& operator=(const CDoc&) = delete;

  void AddDiagram(std::shared_ptr<CDiagram> diagram);
  DiagramList& GetDiagrams();
  const DiagramList& GetDiagrams() const;
  // The first diagram of that name in any case.
  CDiagram* FindDiagram(const std::string& name) const;
  // Appends the library and indexes it by name unless the name (in any case) is indexed.
  void AddLibrary(std::shared_ptr<CLibrary> library);
  LibraryList& GetLibraries();
  const LibraryList& GetLibraries() const;
  CLibrary* FindLibrary(const std::string& name) const;
  CCell* FindCell(const std::string& libraryName, const std::string& cellName) const;
  // The name of the first library of kind 0; "" when there is none.
  std::string GetPrimaryLibraryName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
