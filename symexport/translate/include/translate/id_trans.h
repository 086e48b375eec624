#pragma once
// The ids that an export writes for ports (per symbol) and for elements, nets
// and off-page connectors (per page). Ids of the files being overwritten are
// kept for the things that can be matched with them (ports by name, elements
// and connectors by symbol name, nets by name); everything else is numbered
// by one counter for the whole document. Ids are unique within a container,
// not across containers. Containers and items count by identity. The whole
// assignment is made by the constructor; afterwards it is only read.
#include <memory>
#include <string>

#include "edif/document.h"
#include "edif/sheet.h"
#include "sk/model.h"
#include "translate/netlist.h"

namespace sk {

// The number of a symbol as its name's first bracketed index gives it (1 without one).
int SymbolNumber(const std::string& symbolName);

class CIdTrans {
 public:
  class Impl;

  // `reference` holds the files that are to be overwritten (empty when there
  // are none); `netlists` is the generator of the same document.
  // `singleSymbol`: the export of one symbol rather than of libraries and
  // schematics.
  CIdTrans(const edif::CEdifDocument& document, const CDoc& reference, const CNetlistGenerator& netlists,
           bool singleSymbol);

  // The id recorded for the item, 0 when there is none.
  int GetId(const edif::CSymbol& symbol, const edif::IPort& port) const;
  int GetId(const edif::CPage& page, const CSkElem& element) const;
  int GetId(const edif::CPage& page, const CSkNet& net) const;
  int GetId(const edif::CPage& page, const CSkNet::Impl* net) const;
  int GetId(const edif::CPage& page, const CSkOffPageConn& connector) const;
  // Whether the element's id is the one its reference from an update names
  // ("$<sheet>I<id>" of this page), so the old instance of that id is the same
  // one; an id taken from the first old instance of its symbol is not.
  bool IsKeptId(const edif::CPage& page, const CSkElem& element) const;
  // One above the counter and above every id recorded: the first id that no
  // item of any container carries.
  int GetLastUsedId() const;
  // The same for a symbol's file: never below the one its old file states,
  // so a symbol written again over its own file states the same (the run's
  // count is lower when the old pin ids are kept).
  int GetLastUsedId(const edif::CSymbol& symbol) const;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace sk
