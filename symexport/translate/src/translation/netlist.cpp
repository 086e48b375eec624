// Connectivity of the pages of a symbol-model document: pieces of subnets,
// nets of touching pieces with their joints, and the pins and off-page
// connectors on them. Every step is a grouping or a hashed look-up, so a
// page costs about as much as its points.
#include "translate/netlist.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "cpp/strings.h"
#include "translate/chains.h"
#include "translate/placement.h"

namespace sk {

// --- Nets

// What the page knows of a wire point: the net that owns it (each point
// belongs to one net), its joint number in that net (0 for a point that ends
// no segment), how many segment ends lie there, and whether a pin or
// connector or a bus touches it. One table per page serves all its nets.
struct PointInfo {
  CSkNet::Impl* net = nullptr;
  int joint = 0;
  int uses = 0;
  bool pin = false;
  bool bus = false;
};
using PointTable = std::unordered_map<cpp::CPoint, PointInfo, PointHash>;

class CSkNet::Impl {
 public:
  explicit Impl(std::shared_ptr<PointTable> table) : points(std::move(table)) {}

  // Numbers the end points of every segment of the piece's polylines.
  void AddPiece(std::shared_ptr<SNetPiece> piece) {
    const bool bus = piece->GetNet().IsBus();
    for (const Polyline* polyline : piece->GetPolylines())
      for (std::size_t i = 1; i < polyline->size(); ++i)
        for (const cpp::CPoint& end : {(*polyline)[i - 1], (*polyline)[i]}) {
          PointInfo& use = (*points)[end];
          use.net = this;
          if (use.joint == 0) {
            use.joint = static_cast<int>(jointPoints.size()) + 1;
            jointPoints.push_back(end);
          }
          ++use.uses;
          use.bus = use.bus || bus;
        }
    pieces.push_back(std::move(piece));
  }

  // The point's entry when this net owns it.
  const PointInfo* Find(const cpp::CPoint& point) const {
    auto found = points->find(point);
    return found == points->end() || found->second.net != this ? nullptr : &found->second;
  }

  std::shared_ptr<PointTable> points;  // the page's, shared by its nets
  std::vector<cpp::CPoint> jointPoints;
  NetPieceList pieces;
};

const NetPieceList& CSkNet::GetPieces() const { return impl_->pieces; }
const std::vector<cpp::CPoint>& CSkNet::GetJointPoints() const { return impl_->jointPoints; }
const cpp::CPoint& CSkNet::GetFirstJointPoint() const { return impl_->jointPoints.at(0); }

int CSkNet::GetJointId(const cpp::CPoint& point) const {
  const PointInfo* use = impl_->Find(point);
  return use ? use->joint : 0;
}

int CSkNet::GetPointUseCount(const cpp::CPoint& point) const {
  const PointInfo* use = impl_->Find(point);
  return use ? use->uses : 0;
}

bool CSkNet::IsPinPoint(const cpp::CPoint& point) const {
  const PointInfo* use = impl_->Find(point);
  return use && use->pin;
}

bool CSkNet::IsBusPoint(const cpp::CPoint& point) const {
  const PointInfo* use = impl_->Find(point);
  return use && use->bus;
}

void CSkNet::GetSegments(const SNetPiece& piece, SegmentPairs& segments) const {
  for (const Polyline* polyline : piece.GetPolylines())
    for (std::size_t i = 1; i < polyline->size(); ++i) {
      const cpp::CPoint& p = (*polyline)[i - 1];
      const cpp::CPoint& q = (*polyline)[i];
      const int a = GetJointId(p);
      const int b = GetJointId(q);
      if (p.y == q.y && p.x != q.x)
        segments.emplace_back(p.x <= q.x ? std::make_pair(a, b) : std::make_pair(b, a));
      else if (p.x == q.x && p.y != q.y)
        segments.emplace_back(p.y < q.y ? std::make_pair(b, a) : std::make_pair(a, b));
      else
        segments.emplace_back(a, b);
    }
}

// --- Elements and connectors

class CSkElem::Impl {
 public:
  Impl(const edif::CElem& elemValue, const edif::CSymbol* symbolValue) : elem(elemValue), symbol(symbolValue) {}
  const edif::CElem& elem;
  const edif::CSymbol* symbol;
  std::vector<SPinConnection> connections;
};

const edif::CElem& CSkElem::GetElem() const { return impl_->elem; }
const edif::CSymbol* CSkElem::GetSymbol() const { return impl_->symbol; }
const std::vector<SPinConnection>& CSkElem::GetConnections() const { return impl_->connections; }

class CSkOffPageConn::Impl {
 public:
  Impl(const CSkNet::Impl* netValue, int jointValue, const edif::COffPageConnector& connectorValue)
      : net(netValue), joint(jointValue), connector(connectorValue) {}
  const CSkNet::Impl* net;
  int joint;
  const edif::COffPageConnector& connector;
};

const CSkNet::Impl* CSkOffPageConn::GetNet() const { return impl_->net; }
int CSkOffPageConn::GetJointId() const { return impl_->joint; }
const edif::COffPageConnector& CSkOffPageConn::GetConnector() const { return impl_->connector; }

// --- The netlist of a page

class CNetlist::Impl {
 public:
  std::vector<CSkNet> nets;
  std::vector<CSkElem> elems;
  std::vector<CSkOffPageConn> connectors;
  std::vector<SStatedConnection> stated;
  std::shared_ptr<PointTable> points = std::make_shared<PointTable>();
  // Branches with a vertex added where a stated pin lies inside a segment,
  // in place of the document's own (std::deque: their addresses stay).
  std::deque<Polyline> splitBranches;
};

namespace {

// The ports of a symbol in item order, gathered once per symbol of the page.
class PortCache {
 public:
  const std::vector<const edif::CPort*>& Ports(const edif::CSymbol& symbol) {
    auto [entry, added] = ports_.try_emplace(&symbol);
    if (added)
      for (const auto& item : symbol.GetItems())
        if (const auto* port = dynamic_cast<const edif::CPort*>(item.get())) entry->second.push_back(port);
    return entry->second;
  }

 private:
  std::unordered_map<const edif::CSymbol*, std::vector<const edif::CPort*>> ports_;
};

using BranchReplacements = std::unordered_map<const Polyline*, const Polyline*>;

// Step 1: each subnet's branches in connected groups, one piece per group.
NetPieceList BuildPieces(const edif::CPage& page, const BranchReplacements& replaced) {
  NetPieceList pieces;
  for (const auto& item : page.GetItems()) {
    const auto* net = dynamic_cast<const edif::CNet*>(item.get());
    if (!net) continue;
    for (auto subnet = net->beginSubNets(); subnet != net->endSubNets(); ++subnet) {
      std::vector<const Polyline*> branches;
      for (auto branch = (*subnet)->beginBranches(); branch != (*subnet)->endBranches(); ++branch)
        if (auto found = replaced.find(&*branch); found != replaced.end())
          branches.push_back(found->second);
        else
          branches.push_back(&*branch);
      if (branches.empty()) continue;
      for (const std::vector<std::size_t>& group : GroupPointListPositions(branches)) {
        std::vector<const Polyline*> polylines;
        polylines.reserve(group.size());
        for (std::size_t position : group) polylines.push_back(branches[position]);
        pieces.push_back(std::make_shared<SNetPiece>(*net, **subnet, std::move(polylines)));
      }
    }
  }
  return pieces;
}

// The connections the page's nets state, by designator and pin name (case
// ignored; "" for an off-page connector's one pin): the first net and subnet
// that states each.
using StatedMap = std::unordered_map<std::string, std::pair<const edif::CNet*, const edif::CSubNet*>>;

std::string StatedKey(const std::string& designator, const std::string& pin) {
  return cpp::ToLower(designator) + '\n' + cpp::ToLower(pin);
}

StatedMap CollectStated(const edif::CPage& page) {
  StatedMap stated;
  for (const auto& item : page.GetItems()) {
    const auto* net = dynamic_cast<const edif::CNet*>(item.get());
    if (!net) continue;
    for (auto subnet = net->beginSubNets(); subnet != net->endSubNets(); ++subnet)
      for (const auto& reference : (*subnet)->GetReferences()) {
        if (const auto* pin = dynamic_cast<const edif::CInstancePortRef*>(reference.get()))
          stated.try_emplace(StatedKey(pin->GetDesignator(), pin->GetPin()), net, subnet->get());
        else if (const auto* terminal = dynamic_cast<const edif::CTerminalRef*>(reference.get()))
          stated.try_emplace(StatedKey(terminal->GetDesignator(), std::string()), net, subnet->get());
      }
  }
  return stated;
}

// Whether p lies on the segment from a to b, at neither end.
bool InsideSegment(const cpp::CPoint& a, const cpp::CPoint& b, const cpp::CPoint& p) {
  if (p == a || p == b) return false;
  const long long cross = (static_cast<long long>(b.x) - a.x) * (static_cast<long long>(p.y) - a.y) -
                          (static_cast<long long>(b.y) - a.y) * (static_cast<long long>(p.x) - a.x);
  return cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The segments of one subnet, looked up by a point inside them: the first
// segment, in branch order and then along its branch, that holds the point
// at neither end. Horizontal and vertical segments are indexed by their
// line; slanted ones (rare on a sheet) are tried in turn.
class SegmentIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Segment {
    const Polyline* branch;
    std::size_t start;  // the position of the segment's first point in its branch
  };

  explicit SegmentIndex(const edif::CSubNet& subnet) {
    std::unordered_map<int, std::vector<Span>> horizontal;
    std::unordered_map<int, std::vector<Span>> vertical;
    for (auto branch = subnet.beginBranches(); branch != subnet.endBranches(); ++branch)
      for (std::size_t i = 1; i < branch->size(); ++i) {
        const cpp::CPoint& a = (*branch)[i - 1];
        const cpp::CPoint& b = (*branch)[i];
        if (a == b) continue;  // holds no point at neither end
        const std::size_t position = segments_.size();
        segments_.push_back({&*branch, i - 1});
        if (a.y == b.y)
          horizontal[a.y].push_back({std::min(a.x, b.x), std::max(a.x, b.x), position});
        else if (a.x == b.x)
          vertical[a.x].push_back({std::min(a.y, b.y), std::max(a.y, b.y), position});
        else
          slanted_.push_back(position);
      }
    MakeLines(horizontal, horizontal_);
    MakeLines(vertical, vertical_);
  }

  // The first segment that holds p at neither end, if any.
  std::optional<Segment> Find(const cpp::CPoint& p) const {
    std::size_t best = std::min(Lookup(horizontal_, p.y, p.x), Lookup(vertical_, p.x, p.y));
    for (std::size_t position : slanted_) {
      if (position >= best) break;
      const Segment& segment = segments_[position];
      if (InsideSegment((*segment.branch)[segment.start], (*segment.branch)[segment.start + 1], p)) {
        best = position;
        break;
      }
    }
    if (best == kNone) return std::nullopt;
    return segments_[best];
  }

 private:
  // A segment along its line: its ends' coordinates and its position.
  struct Span {
    int low;
    int high;
    std::size_t position;
  };

  // The segments of one line: the distinct ends along it, and for each
  // stretch of the line (an end i is stretch 2i, the open run between ends
  // i and i + 1 is stretch 2i + 1) the first segment holding it inside.
  struct Line {
    std::vector<int> ends;
    std::vector<std::size_t> first;
  };

  using Lines = std::unordered_map<int, Line>;

  // Spans in order of position: each stretch takes the first span that
  // covers it; a stretch once taken is skipped (the runs of taken stretches
  // are joined, so the whole costs n log n).
  static void MakeLines(const std::unordered_map<int, std::vector<Span>>& spans, Lines& lines) {
    for (const auto& [key, list] : spans) {
      Line& line = lines[key];
      for (const Span& span : list) {
        line.ends.push_back(span.low);
        line.ends.push_back(span.high);
      }
      std::sort(line.ends.begin(), line.ends.end());
      line.ends.erase(std::unique(line.ends.begin(), line.ends.end()), line.ends.end());
      const std::size_t stretches = 2 * line.ends.size() - 1;
      line.first.assign(stretches, kNone);
      std::vector<std::size_t> nextFree(stretches + 1);  // the first untaken stretch at or after each
      for (std::size_t i = 0; i <= stretches; ++i) nextFree[i] = i;
      auto findFree = [&](std::size_t i) {
        while (nextFree[i] != i) {
          nextFree[i] = nextFree[nextFree[i]];
          i = nextFree[i];
        }
        return i;
      };
      auto endOf = [&](int value) {
        return static_cast<std::size_t>(std::lower_bound(line.ends.begin(), line.ends.end(), value) -
                                        line.ends.begin());
      };
      for (const Span& span : list) {
        // The stretches strictly between the span's ends.
        const std::size_t last = 2 * endOf(span.high) - 1;
        for (std::size_t i = findFree(2 * endOf(span.low) + 1); i <= last; i = findFree(i)) {
          line.first[i] = span.position;
          nextFree[i] = i + 1;
        }
      }
    }
  }

  // The first segment of the line `key` whose inside holds `along`, or kNone.
  static std::size_t Lookup(const Lines& lines, int key, int along) {
    const auto found = lines.find(key);
    if (found == lines.end()) return kNone;
    const std::vector<int>& ends = found->second.ends;
    const std::size_t j =
        static_cast<std::size_t>(std::lower_bound(ends.begin(), ends.end(), along) - ends.begin());
    if (j < ends.size() && ends[j] == along) return found->second.first[2 * j];
    if (j == 0 || j == ends.size()) return kNone;
    return found->second.first[2 * j - 1];
  }

  std::vector<Segment> segments_;
  Lines horizontal_;  // by y
  Lines vertical_;    // by x
  std::vector<std::size_t> slanted_;  // positions, in order
};

// A pin (or connector) that its subnet states and that lies inside one of
// the subnet's segments, where no wire has a vertex, is on that wire: the
// segment gets a vertex there, so the pin has a joint of its net (the
// update reads it as the connection). Gives the branches to use instead of
// the document's; `owned` keeps them.
BranchReplacements SplitAtStatedPins(const edif::CEdifDocument& document, const edif::CLibrary* library,
                                     const edif::CCell* cell, const edif::CView* view, const edif::CPage& page,
                                     const StatedMap& stated, PortCache& portCache, std::deque<Polyline>& owned) {
  BranchReplacements replaced;
  if (stated.empty()) return replaced;
  std::unordered_set<cpp::CPoint, PointHash> vertices;
  for (const auto& item : page.GetItems())
    if (const auto* net = dynamic_cast<const edif::CNet*>(item.get()))
      for (auto subnet = net->beginSubNets(); subnet != net->endSubNets(); ++subnet)
        for (auto branch = (*subnet)->beginBranches(); branch != (*subnet)->endBranches(); ++branch)
          vertices.insert(branch->begin(), branch->end());
  // Per branch: (segment, point) of each vertex to add.
  std::unordered_map<const Polyline*, std::vector<std::pair<std::size_t, cpp::CPoint>>> splits;
  std::vector<const Polyline*> order;  // branches in the order their first split came
  // Made for a subnet when a pin it states first asks; the segments do not
  // change, the splits are kept apart.
  std::unordered_map<const edif::CSubNet*, SegmentIndex> indexes;
  auto split = [&](const edif::CSubNet& subnet, const cpp::CPoint& point) {
    if (vertices.count(point) != 0) return;
    const SegmentIndex& index = indexes.try_emplace(&subnet, subnet).first->second;
    const std::optional<SegmentIndex::Segment> segment = index.Find(point);
    if (!segment) return;
    auto& list = splits[segment->branch];
    if (list.empty()) order.push_back(segment->branch);
    list.emplace_back(segment->start, point);
    vertices.insert(point);
  };
  for (const auto& item : page.GetItems()) {
    if (const auto* elem = dynamic_cast<const edif::CElem*>(item.get())) {
      if (elem->GetDesignator().empty()) continue;
      const edif::CSymbol* symbol = edif::GetSymbol(document, library, cell, view, *elem);
      if (!symbol) continue;
      std::optional<CElementPlacement> placement;
      for (const edif::CPort* port : portCache.Ports(*symbol)) {
        auto found = stated.find(StatedKey(elem->GetDesignator(), port->GetName()));
        if (found == stated.end()) continue;
        if (!placement) placement.emplace(*symbol, *elem);
        split(*found->second.second, placement->GetPagePoint(port->GetConnection()));
      }
    } else if (const auto* connector = dynamic_cast<const edif::COffPageConnector*>(item.get())) {
      if (connector->GetReference().empty()) continue;
      auto found = stated.find(StatedKey(connector->GetReference(), std::string()));
      if (found != stated.end()) split(*found->second.second, connector->GetOrigin());
    }
  }
  for (const Polyline* branch : order) {
    auto& list = splits[branch];
    // Along each segment from its start point.
    std::stable_sort(list.begin(), list.end(), [&](const auto& x, const auto& y) {
      if (x.first != y.first) return x.first < y.first;
      const cpp::CPoint& start = (*branch)[x.first];
      auto distance = [&](const cpp::CPoint& p) {
        return std::llabs(static_cast<long long>(p.x) - start.x) + std::llabs(static_cast<long long>(p.y) - start.y);
      };
      return distance(x.second) < distance(y.second);
    });
    Polyline& made = owned.emplace_back();
    made.reserve(branch->size() + list.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < branch->size(); ++i) {
      made.push_back((*branch)[i]);
      for (; next < list.size() && list[next].first == i; ++next) made.push_back(list[next].second);
    }
    replaced.emplace(branch, &made);
  }
  return replaced;
}

}  // namespace

CNetlist::CNetlist(const edif::CEdifDocument& document, const edif::CLibrary* library, const edif::CCell* cell,
                   const edif::CView* view, const edif::CPage& page)
    : impl_(std::make_shared<Impl>()) {
  Impl& netlist = *impl_;

  const StatedMap stated = CollectStated(page);
  PortCache portCache;
  const BranchReplacements replaced =
      SplitAtStatedPins(document, library, cell, view, page, stated, portCache, netlist.splitBranches);

  // Step 2: pieces whose polylines touch, directly or through others, form one net.
  const NetPieceList pieces = BuildPieces(page, replaced);
  std::vector<const Polyline*> polylines;
  std::vector<std::size_t> pieceOfPolyline;
  for (std::size_t p = 0; p < pieces.size(); ++p)
    for (const Polyline* polyline : pieces[p]->GetPolylines()) {
      polylines.push_back(polyline);
      pieceOfPolyline.push_back(p);
    }
  const std::vector<std::vector<std::size_t>> groups = GroupPointListPositions(polylines);
  // A piece's polylines are connected, so all that have points fall into one
  // group: the pieces of a group are those whose polylines it holds.
  std::vector<std::size_t> groupOfPolyline(polylines.size());
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (std::size_t position : groups[g]) groupOfPolyline[position] = g;
  std::vector<std::vector<std::size_t>> piecesOfGroup(groups.size());
  std::vector<bool> placed(pieces.size(), false);
  for (std::size_t position = 0; position < polylines.size(); ++position) {
    const std::size_t piece = pieceOfPolyline[position];
    if (placed[piece] || polylines[position]->empty()) continue;
    placed[piece] = true;
    piecesOfGroup[groupOfPolyline[position]].push_back(piece);
  }
  // piecesOfGroup lists each group's pieces in the order of their first
  // polyline with points, which is list order.
  netlist.nets.reserve(groups.size());
  std::size_t pointCount = 0;
  for (const Polyline* polyline : polylines) pointCount += polyline->size();
  PointTable& table = *netlist.points;
  table.reserve(pointCount);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Branches without a single point are no wire: they make no (empty) net.
    if (piecesOfGroup[g].empty()) continue;
    auto net = std::make_shared<CSkNet::Impl>(netlist.points);
    netlist.nets.emplace_back(net);
    for (std::size_t piece : piecesOfGroup[g]) net->AddPiece(pieces[piece]);
    // Points of polylines without segments belong to the net as well.
    for (std::size_t position : groups[g])
      for (const cpp::CPoint& point : *polylines[position]) table[point].net = net.get();
  }

  // Step 3: elements and the pins that lie on a wire point.
  auto at = [&](const cpp::CPoint& point) -> PointInfo* {
    auto found = table.find(point);
    return found == table.end() ? nullptr : &found->second;
  };
  std::vector<std::shared_ptr<CSkElem::Impl>> elems;
  for (const auto& item : page.GetItems()) {
    const auto* elem = dynamic_cast<const edif::CElem*>(item.get());
    if (!elem) continue;
    const edif::CSymbol* symbol = edif::GetSymbol(document, library, cell, view, *elem);
    auto entry = std::make_shared<CSkElem::Impl>(*elem, symbol);
    if (symbol) {
      const CElementPlacement placement(*symbol, *elem);
      for (const edif::CPort* port : portCache.Ports(*symbol)) {
        const cpp::CPoint point = placement.GetPagePoint(port->GetConnection());
        PointInfo* use = at(point);
        if (!use) continue;
        use->pin = true;
        entry->connections.emplace_back(use->net, port, use->joint);
      }
    }
    elems.push_back(entry);
    netlist.elems.emplace_back(std::move(entry));
  }

  // Step 4: off-page connectors, on the net at their origin or on none.
  std::vector<std::shared_ptr<CSkOffPageConn::Impl>> connectors;
  for (const auto& item : page.GetItems()) {
    const auto* connector = dynamic_cast<const edif::COffPageConnector*>(item.get());
    if (!connector) continue;
    PointInfo* use = at(connector->GetOrigin());
    if (use) use->pin = true;
    connectors.push_back(
        std::make_shared<CSkOffPageConn::Impl>(use ? use->net : nullptr, use ? use->joint : 0, *connector));
    netlist.connectors.emplace_back(connectors.back());
  }

  // Step 5: the connections the nets state where no wire reaches the pin.
  // They are kept after every drawn pin is known, so the wire end chosen
  // does not depend on the order of the page's items.
  if (stated.empty()) return;
  // The subnet's point for a pin at the given point: a wire end no pin
  // takes, else any wire end, else any point; of those the nearest, the
  // first of equals.
  auto keep = [&](const edif::CSubNet& subnet, const cpp::CPoint& pin) -> PointInfo* {
    PointInfo* best = nullptr;
    int bestRank = 0;
    double bestDistance = 0;
    for (auto branch = subnet.beginBranches(); branch != subnet.endBranches(); ++branch)
      for (const cpp::CPoint& point : *branch) {
        PointInfo* use = at(point);
        if (!use || !use->net) continue;
        const int rank = use->uses == 1 ? (use->pin ? 1 : 0) : 2;
        const double dx = static_cast<double>(point.x) - pin.x;
        const double dy = static_cast<double>(point.y) - pin.y;
        const double distance = dx * dx + dy * dy;
        if (!best || rank < bestRank || (rank == bestRank && distance < bestDistance))
          best = use, bestRank = rank, bestDistance = distance;
      }
    if (best) best->pin = true;
    return best;
  };
  // The net whose wire holds the subnet's points; null for a subnet without any.
  auto netOf = [&](const edif::CSubNet& subnet) -> const CSkNet::Impl* {
    for (auto branch = subnet.beginBranches(); branch != subnet.endBranches(); ++branch)
      for (const cpp::CPoint& point : *branch)
        if (const PointInfo* use = at(point); use && use->net) return use->net;
    return nullptr;
  };
  std::unordered_set<const edif::IPort*> drawn;
  for (const auto& entry : elems) {
    if (!entry->symbol || entry->elem.GetDesignator().empty()) continue;
    drawn.clear();
    for (const SPinConnection& connection : entry->connections) {
      drawn.insert(connection.port);
      auto found = stated.find(StatedKey(entry->elem.GetDesignator(), connection.port->GetName()));
      if (found == stated.end()) continue;
      // Pieces of one net by name that lie apart are still the net the sheet states.
      const CSkNet::Impl* statedNet = netOf(*found->second.second);
      if (!statedNet || statedNet == connection.net || connection.net->pieces.empty()) continue;
      const edif::CNet& drawnNet = connection.net->pieces.front()->GetNet();
      if (&drawnNet != found->second.first && !cpp::EqualNoCase(drawnNet.GetName(), found->second.first->GetName()))
        netlist.stated.push_back({&entry->elem, connection.port, nullptr, found->second.first, &drawnNet});
    }
    const CElementPlacement placement(*entry->symbol, entry->elem);
    for (const edif::CPort* port : portCache.Ports(*entry->symbol)) {
      if (drawn.count(port) != 0) continue;
      auto found = stated.find(StatedKey(entry->elem.GetDesignator(), port->GetName()));
      if (found == stated.end()) continue;
      PointInfo* use = keep(*found->second.second, placement.GetPagePoint(port->GetConnection()));
      if (!use) {
        netlist.stated.push_back({&entry->elem, port, nullptr, found->second.first, nullptr, true});
        continue;
      }
      entry->connections.emplace_back(use->net, port, use->joint);
      netlist.stated.push_back({&entry->elem, port, nullptr, found->second.first});
    }
  }
  for (const auto& entry : connectors) {
    if (entry->net || entry->connector.GetReference().empty()) continue;
    auto found = stated.find(StatedKey(entry->connector.GetReference(), std::string()));
    if (found == stated.end()) continue;
    PointInfo* use = keep(*found->second.second, entry->connector.GetOrigin());
    if (!use) {
      netlist.stated.push_back({nullptr, nullptr, &entry->connector, found->second.first, nullptr, true});
      continue;
    }
    entry->net = use->net;
    entry->joint = use->joint;
    netlist.stated.push_back({nullptr, nullptr, &entry->connector, found->second.first});
  }
}

const std::vector<CSkNet>& CNetlist::GetNets() const { return impl_->nets; }
const std::vector<CSkElem>& CNetlist::GetElems() const { return impl_->elems; }
const std::vector<CSkOffPageConn>& CNetlist::GetOffPageConns() const { return impl_->connectors; }
const std::vector<SStatedConnection>& CNetlist::GetStatedConnections() const { return impl_->stated; }

const CSkNet::Impl* CNetlist::FindNet(const cpp::CPoint& point) const {
  auto found = impl_->points->find(point);
  return found == impl_->points->end() ? nullptr : found->second.net;
}

// --- The generator

class CNetlistGenerator::Impl {
 public:
  std::unordered_map<const edif::CPage*, CNetlist> netlists;
};

CNetlistGenerator::CNetlistGenerator(const edif::CEdifDocument& document) : impl_(std::make_shared<Impl>()) {
  for (auto library = document.beginLib(); library != document.endLib(); ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view) {
        const edif::CDiagram* diagram = (*view)->GetDiagram();
        if (!diagram) continue;
        for (auto page = diagram->beginPages(); page != diagram->endPages(); ++page)
          impl_->netlists.try_emplace(page->get(), document, library->get(), cell->get(), view->get(), **page);
      }
}

const CNetlist& CNetlistGenerator::GetNetlist(const edif::CPage& page) const {
  auto found = impl_->netlists.find(&page);
  if (found == impl_->netlists.end()) throw std::out_of_range("the page is not one of the exported document's");
  return found->second;
}

}  // namespace sk
