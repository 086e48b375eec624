// Identifier translation: ids kept from the old files, the rest numbered.
#include "translate/id_trans.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/page_exporter.h"

namespace sk {

// Picks the numeric ids for symbol ports and for the elements, nets and connectors of diagram
// pages, reusing an id of the old files where an item can be matched and drawing the rest from a
// running counter. The constructor does all the assigning: symbols come first, then each diagram
// in several passes, the surest matches before the weaker ones and fresh numbers last. The maps
// are keyed by object address, container first, so a lookup must use the same objects the
// constructor saw. Ids are unique within one container, while the counter is shared by all of
// them. The getters afterwards only read.
class CIdTrans::Impl {
 public:
  virtual ~Impl() = default;

  // Records the wanted id, or the next free one of the counter when the
  // container uses it already (the counter moves only then).
  void AddId(const void* container, const void* item, int wanted) {
    // The set belongs to one container, so two sheets may both use id 5, but an element and a net
    // of one sheet may not.
    std::set<int>& used = usedIds[container];
    while (used.count(wanted) != 0) wanted = ++counter;
    // A second call for the same item replaces its id, but the earlier id stays taken in the
    // container.
    ids[container][item] = wanted;
    used.insert(wanted);
    // Reused ids can lie far above the counter, so GetLastUsedId needs this maximum as well.
    largest = std::max(largest, wanted);
  }

  bool HasId(const void* container, const void* item) const {
    auto found = ids.find(container);
    return found != ids.end() && found->second.count(item) != 0;
  }

  // Returns 0 for an unknown container or item; HasId is the way to ask whether an id was
  // assigned.
  int GetId(const void* container, const void* item) const {
    auto found = ids.find(container);
    if (found == ids.end()) return 0;
    auto id = found->second.find(item);
    return id == found->second.end() ? 0 : id->second;
  }

  // Ports keep the pin ids of the old symbol's ports of the same name; the
  // others are numbered in item order.
  void AssignPortIds(const edif::CSymbol& symbol, const sk::CSymbol* old, int number) {
    // Kept even when no port matches, so that GetLastUsedId for this symbol does not fall below
    // the old file's value.
    if (old && old->GetHeader() && old->GetHeader()->GetLastUsedId())
      oldLastUsed[&symbol] = old->GetHeader()->GetLastUsedId()->lastUsedId;
    std::vector<const edif::CPort*> ports;
    for (const auto& item : symbol.GetItems())
      if (const auto* port = dynamic_cast<const edif::CPort*>(item.get())) ports.push_back(port);
    if (old) {
      std::unordered_map<std::string, int> oldIds;
      // With emplace the first old port of a name wins, and ports without a line are passed over.
      for (const auto& port : old->GetPorts())
        if (const P_line* line = port->GetLine()) oldIds.emplace(GetPortName(*port, number, false), line->pinId);
      // Old pin ids are claimed before any port is numbered; the other way round, a fresh number
      // could take an id that a later port should keep. Of two new ports with one name, the first
      // gets the old id and the second the next free number.
      for (const edif::CPort* port : ports) {
        const std::string name = ConvertBusBrackets(port->GetName(), "<>");
        if (name.empty()) continue;
        if (auto found = oldIds.find(name); found != oldIds.end())
          AddId(&symbol, static_cast<const edif::IPort*>(port), found->second);
      }
    }
    for (const edif::CPort* port : ports) {
      // The key must be the address of the IPort base, because GetId looks up the address of an
      // IPort reference, and a base part may lie at another address than the whole object.
      const void* item = static_cast<const edif::IPort*>(port);
      if (!HasId(&symbol, item)) AddId(&symbol, item, ++counter);
    }
  }

  std::unordered_map<const void*, std::unordered_map<const void*, int>> ids;
  std::unordered_map<const void*, std::set<int>> usedIds;
  std::unordered_map<const void*, std::unordered_set<const void*>> keptIds;  // by container
  int counter = 0;
  int largest = 0;
  std::unordered_map<const edif::CSymbol*, int> oldLastUsed;  // the i record of its old file
};

// Gives the index part of a name, so "BUF<2>" yields 2; 1 is the value set before the split.
int SymbolNumber(const std::string& symbolName) {
  std::string base;
  int number = 1;
  SplitIndexedName(symbolName, base, number);
  return number;
}

namespace {

// The first label text among the bus segments, then the net segments, with
// bus brackets in angle form; "" for a net without a labelled segment.
std::string OldNetName(const sk::CNet& net) {
  // Bus segments are searched first, so a label on the bus names a net that has both kinds of
  // segment.
  for (const SegmentList* segments : {&net.GetBusSegments(), &net.GetNetSegments()})
    for (const auto& segment : *segments)
      if (const CLabel* label = segment->GetLabel())
        if (const L_line* line = label->GetLine()) return ConvertBusBrackets(line->text, "<>");
  return std::string();
}

// A named net of an old sheet: its id, its sheet and its joints.
struct OldNet {
  int id;
  int sheet;
  std::vector<cpp::CPoint> joints;
};

// The ids of an old diagram: instances by symbol name (the first of a name
// wins), nets by name.
struct OldIds {
  explicit OldIds(const sk::CDiagram* diagram) {
    if (!diagram) return;
    for (const auto& page : diagram->GetPages()) {
      // The map covers all sheets of the diagram, so an instance on an earlier sheet hides a later
      // one of the same symbol name.
      for (const auto& instance : page->GetInstances())
        if (const I_line* line = instance->GetLine()) bySymbol.emplace(line->symbol, line->id);
      for (const auto& net : page->GetNets()) {
        const std::string name = OldNetName(*net);
        if (name.empty() || !net->GetLine()) continue;
        OldNet old{net->GetLine()->netId, page->GetSheetNumber(), {}};
        // Joints stay in file coordinates, so FindNet can only compare them with a point that has
        // been translated already.
        for (const auto& joint : net->GetJoints()) old.joints.emplace_back(joint->x, joint->y);
        byNetName[name].push_back(std::move(old));
      }
    }
  }
  // The id of the old net that a new net of the name stands for: of several
  // of that name, the one on the same sheet with a joint where the new net
  // has its first joint (`at`, in file coordinates), else the first.
  const OldNet* FindNet(const std::string& name, int sheet, const cpp::CPoint& at) const {
    auto found = byNetName.find(name);
    if (found == byNetName.end()) return nullptr;
    const std::vector<OldNet>& nets = found->second;
    // A name that occurs once matches without a look at sheet or joints, so a net that was moved
    // still keeps its id.
    if (nets.size() > 1)
      for (const OldNet& net : nets)
        if (net.sheet == sheet && std::find(net.joints.begin(), net.joints.end(), at) != net.joints.end())
          return &net;
    // The list cannot be empty here, since a name enters the map only together with its first net.
    // The pointer is valid as long as this OldIds lives.
    return &nets.front();
  }
  std::unordered_map<std::string, int> bySymbol;
  std::unordered_map<std::string, std::vector<OldNet>> byNetName;
};

}  // namespace

CIdTrans::CIdTrans(const edif::CEdifDocument& document, const CDoc& reference, const CNetlistGenerator& netlists,
                   bool singleSymbol)
    : impl_(std::make_shared<Impl>()) {
  Impl& trans = *impl_;
  // In this mode only the ports of the first symbol get ids. Old pin ids are used just when there
  // is exactly one new and one old symbol, since otherwise it is not clear which belong together.
  if (singleSymbol) {
    const std::vector<edif::CSymbol*> symbols = edif::get_symbols(document);
    std::vector<const sk::CSymbol*> old;
    for (const auto& library : reference.GetLibraries())
      for (const auto& cell : library->GetCells())
        for (const auto& [number, symbol] : cell->GetSymbols()) old.push_back(symbol.get());
    if (symbols.size() == 1 && old.size() == 1)
      trans.AssignPortIds(*symbols[0], old[0], SymbolNumber(symbols[0]->NameGet()));
    else if (!symbols.empty())
      trans.AssignPortIds(*symbols[0], nullptr, 1);
    // Pages are skipped here, so GetId gives 0 for anything on them.
    return;
  }

  for (auto library = document.beginLib(); library != document.endLib(); ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        for (const auto& symbol : (*view)->GetSymbols()) {
          // A symbol without a library path is looked up in the reference's primary library.
          std::string libraryName = symbol->GetLibraryPath();
          if (libraryName.empty()) libraryName = reference.GetPrimaryLibraryName();
          // A second form ("BUF<2>") stands in the files as symbol 2 of cell BUF.
          std::string base;
          int number = 1;
          SplitIndexedName(symbol->NameGet(), base, number);
          // The full name is tried before the base name, so a cell that is itself called "BUF<2>"
          // wins over symbol 2 of cell BUF.
          const sk::CCell* oldCell = reference.FindCell(libraryName, symbol->NameGet());
          if (!oldCell && base != symbol->NameGet()) oldCell = reference.FindCell(libraryName, base);
          if (oldCell) {
            trans.AssignPortIds(*symbol, oldCell->FindSymbol(static_cast<unsigned>(number)), number);
          } else {
            trans.AssignPortIds(*symbol, nullptr, 1);
          }
        }

  for (auto library = document.beginLib(); library != document.endLib(); ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view) {
        const edif::CDiagram* diagram = (*view)->GetDiagram();
        if (!diagram) continue;
        const OldIds old(reference.FindDiagram((*view)->GetName()));
        // The order of this list fixes the sheet numbers: position 0 is sheet 1.
        std::vector<std::pair<const edif::CPage*, const CNetlist*>> pages;
        for (auto page = diagram->beginPages(); page != diagram->endPages(); ++page)
          pages.emplace_back(page->get(), &netlists.GetNetlist(**page));

        // An element or connector that an update brought from this page of
        // the sheets keeps its id: its reference is "$<sheet>I<id>".
        for (std::size_t position = 0; position < pages.size(); ++position) {
          const auto& [page, netlist] = pages[position];
          auto keep = [&, page = page](const void* item, const std::string& reference) {
            int sheet = 0;
            int id = 0;
            // On the first page "$1I14" keeps id 14, while "$2I14" is left to the later passes
            // because it names another sheet.
            if (ParseDefaultDesignator(reference, sheet, id) && sheet == static_cast<int>(position) + 1 && id > 0) {
              trans.AddId(page, item, id);
              // AddId may have given another number if the id was taken on this page. Such an item
              // has an id but does not count as kept.
              if (trans.GetId(page, item) == id) trans.keptIds[page].insert(item);
            }
          };
          for (const CSkElem& element : netlist->GetElems())
            keep(element.GetImpl(), element.GetElem().GetReference());
          for (const CSkOffPageConn& connector : netlist->GetOffPageConns())
            keep(connector.GetImpl(), connector.GetConnector().GetReference());
        }
        for (const auto& [page, netlist] : pages)
          for (const CSkElem& element : netlist->GetElems()) {
            // Without this test the match by symbol name would overwrite an id kept from the
            // designator.
            if (trans.HasId(page, element.GetImpl())) continue;
            // Several elements of one symbol find the same old id. On one page the first gets it
            // and the others take counter values; on different pages each can have it.
            if (auto found = old.bySymbol.find(element.GetElem().GetSymbolName()); found != old.bySymbol.end())
              trans.AddId(page, element.GetImpl(), found->second);
          }
        for (std::size_t position = 0; position < pages.size(); ++position) {
          const auto& [page, netlist] = pages[position];
          const CSheetTranslator translator = SheetTranslator(*page, document.GetPinSpacing());
          for (const CSkNet& net : netlist->GetNets()) {
            // The name is read from the first piece and the position from the first joint, so a
            // net must have both.
            if (net.GetPieces().empty() || net.GetJointPoints().empty()) continue;
            const std::string name = ConvertBusBrackets(net.GetPieces().front()->GetNet().GetName(), "<>");
            if (name.empty()) continue;
            // The old joints are in file coordinates, so the point is translated before the
            // comparison.
            const cpp::CPoint at = translator.TranslatePoint(net.GetFirstJointPoint());
            if (const OldNet* found = old.FindNet(name, static_cast<int>(position) + 1, at))
              trans.AddId(page, net.GetImpl(), found->id);
          }
        }
        for (const auto& [page, netlist] : pages)
          for (const CSkOffPageConn& connector : netlist->GetOffPageConns()) {
            // The connector's reference is looked up among the symbol names of the old instances.
            const std::string& reference = connector.GetConnector().GetReference();
            if (reference.empty() || trans.HasId(page, connector.GetImpl())) continue;
            if (auto found = old.bySymbol.find(reference); found != old.bySymbol.end())
              trans.AddId(page, connector.GetImpl(), found->second);
          }
        // Fresh numbers come last, after the old ids of all pages of this diagram are claimed. If
        // a counter value is already in use on the page, AddId moves on to the next free one.
        for (const auto& [page, netlist] : pages) {
          auto number = [&, page = page](const void* item) {
            if (!trans.HasId(page, item)) trans.AddId(page, item, ++trans.counter);
          };
          for (const CSkElem& element : netlist->GetElems()) number(element.GetImpl());
          for (const CSkNet& net : netlist->GetNets()) number(net.GetImpl());
          for (const CSkOffPageConn& connector : netlist->GetOffPageConns()) number(connector.GetImpl());
        }
      }
}

int CIdTrans::GetId(const edif::CSymbol& symbol, const edif::IPort& port) const { return impl_->GetId(&symbol, &port); }
int CIdTrans::GetId(const edif::CPage& page, const CSkElem& element) const {
  return impl_->GetId(&page, element.GetImpl());
}
int CIdTrans::GetId(const edif::CPage& page, const CSkNet& net) const { return impl_->GetId(&page, net.GetImpl()); }
int CIdTrans::GetId(const edif::CPage& page, const CSkNet::Impl* net) const { return impl_->GetId(&page, net); }
int CIdTrans::GetId(const edif::CPage& page, const CSkOffPageConn& connector) const {
  return impl_->GetId(&page, connector.GetImpl());
}

// True just for elements whose own designator supplied the id; an id found through the symbol name
// does not count.
bool CIdTrans::IsKeptId(const edif::CPage& page, const CSkElem& element) const {
  auto found = impl_->keptIds.find(&page);
  return found != impl_->keptIds.end() && found->second.count(element.GetImpl()) != 0;
}

// Gives one more than the highest number seen: with the counter at 12 and the largest id at 40 the
// result is 41. The sum is made in long long and capped, so an id of INT_MAX does not overflow.
int CIdTrans::GetLastUsedId() const {
  const long long last = static_cast<long long>(std::max(impl_->counter, impl_->largest)) + 1;
  return static_cast<int>(std::min<long long>(last, INT_MAX));
}

// The value covers the whole document, not just this symbol, and is raised to the old file's
// record if that is higher: 41 against an old 60 gives 60.
int CIdTrans::GetLastUsedId(const edif::CSymbol& symbol) const {
  auto old = impl_->oldLastUsed.find(&symbol);
  return old == impl_->oldLastUsed.end() ? GetLastUsedId() : std::max(GetLastUsedId(), old->second);
}

}  // namespace sk
