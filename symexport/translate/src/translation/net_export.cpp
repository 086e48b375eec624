// The nets of a page: an N record per net, a J record per joint (typed by
// the wire ends that meet there), and per piece its segments, the last of
// which carries the net's attributes and label. Attributes and the label
// scope of the same net in the sheet being overwritten are taken over.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "cpp/numbers.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/editor_items.h"
#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/graphics.h"
#include "translate/page_exporter.h"
#include "translate/pins.h"

namespace sk {

int JointType(bool onBus, int useCount, bool pinPoint) {
  int type = 0;
  switch (useCount) {
    case 1: type = pinPoint ? 2 : 1; break;
    case 2: type = 3; break;
    case 3: type = 5; break;
    case 4: type = 0; break;
    default: throw std::runtime_error("unknown joint type\n");
  }
  return onBus ? type + 6 : type;
}

bool IsInternalSubnet(const edif::CSubNet& subnet) {
  const std::string name = cpp::ToLower(subnet.GetName());
  return !name.empty() && name.find("internal_net_") != std::string::npos;
}

namespace {

// The Q record of a net whose wire has a colour of its own: the pen of the
// first such piece, with the fill style the import kept ("PFD_SK_COLOR":
// colour, fill, line); null when no piece has a coloured pen.
std::shared_ptr<Q_line> NetColour(const CSkNet& net) {
  for (const auto& piece : net.GetPieces()) {
    const edif::CSubNet& subnet = piece->GetSubNet();
    const std::optional<edif::CPen>& pen = subnet.getGraphicsAttr().GetPen();
    if (!pen || pen->color == cpp::CColor::Invalid()) continue;
    // The palette may hold a colour twice: the kept index wins while the pen
    // still shows its colour.
    int index = ToPaletteIndex(pen->color);
    int fill = 0;
    std::vector<std::string> kept;
    cpp::Split(kept, edif::get_internal_attribute(subnet.GetAttributes(), "PFD_SK_COLOR"), ',');
    int keptIndex = -1;
    if (kept.size() == 3 && cpp::TryParseInt(kept[0], keptIndex) && FromPaletteIndex(keptIndex) == pen->color)
      index = keptIndex;
    if (kept.size() == 3) cpp::TryParseInt(kept[1], fill);
    return std::make_shared<Q_line>(index, fill, ToSkLineStyle(pen->style));
  }
  return nullptr;
}

}  // namespace

void CPageExporter::ExportNets() {
  // A net of the model whose pieces lie apart on the page is written as
  // several nets: they stay one by its name, so each gets a label even where
  // the name is an internal one.
  std::unordered_map<const edif::CNet*, const CSkNet*> firstNetOf;
  for (const CSkNet& net : netlist_.GetNets())
    for (const auto& piece : net.GetPieces()) {
      auto [entry, added] = firstNetOf.try_emplace(&piece->GetNet(), &net);
      if (!added && entry->second != &net) scattered_.insert(&piece->GetNet());
    }
  // Nets the old sheet has keep their place in it, so that an export over
  // its own output writes them in the same order; the others follow in the
  // order of the page.
  std::vector<std::pair<std::size_t, const CSkNet*>> order;
  order.reserve(netlist_.GetNets().size());
  for (const CSkNet& net : netlist_.GetNets())
    order.emplace_back(references_.FindNetPosition(diagramName_, target_.GetSheetNumber(), ids_.GetId(page_, net)),
                       &net);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, net] : order) ExportNet(*net);
}

namespace {

// A segment's two joints in either order.
std::uint64_t UnorderedPair(int a, int b) {
  return a < b ? CReferenceIndex::PackPair(a, b) : CReferenceIndex::PackPair(b, a);
}

}  // namespace

void CPageExporter::MatchOldJoints() {
  oldJoints_.clear();
  std::unordered_map<std::uint64_t, int> oldAt;
  for (const CSkNet& net : netlist_.GetNets()) {
    const CReferenceIndex::OldNet* old =
        references_.FindOldNet(diagramName_, target_.GetSheetNumber(), ids_.GetId(page_, net));
    const std::vector<cpp::CPoint>& points = net.GetJointPoints();
    if (!old || old->joints.size() != points.size()) continue;
    oldAt.clear();
    bool same = true;
    for (std::size_t j = 0; same && j < old->joints.size(); ++j)
      same = oldAt.emplace(old->joints[j], static_cast<int>(j) + 1).second;
    OldJoints match;
    match.net = old;
    match.numbers.reserve(points.size());
    for (std::size_t i = 0; same && i < points.size(); ++i) {
      const cpp::CPoint at = trans_.TranslatePoint(points[i]);
      auto found = oldAt.find(CReferenceIndex::PackPair(at.x, at.y));
      same = found != oldAt.end();
      if (!same) break;
      match.numbers.push_back(found->second);
      if (found->second == 1) match.first = i;
    }
    if (same) oldJoints_.emplace(net.GetImpl(), std::move(match));
  }
}

int CPageExporter::JointNumber(const CSkNet::Impl* net, int joint) const {
  if (joint <= 0) return joint;
  auto found = oldJoints_.find(net);
  return found == oldJoints_.end() ? joint : found->second.numbers[joint - 1];
}

void CPageExporter::ExportNet(const CSkNet& net) {
  auto target = std::make_shared<CNet>(std::make_shared<N_line>(ids_.GetId(page_, net)));
  if (auto colour = NetColour(net)) target->SetGraphAttr(std::move(colour));
  const std::vector<cpp::CPoint>& points = net.GetJointPoints();
  std::vector<const cpp::CPoint*> written(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    written[JointNumber(net.GetImpl(), static_cast<int>(i) + 1) - 1] = &points[i];
  for (const cpp::CPoint* point : written) {
    const cpp::CPoint at = trans_.TranslatePoint(*point);
    target->AddJoint(std::make_shared<J_line>(
        at.x, at.y, JointType(net.IsBusPoint(*point), net.GetPointUseCount(*point), net.IsPinPoint(*point))));
  }
  oldSegments_.clear();
  if (auto old = oldJoints_.find(net.GetImpl()); old != oldJoints_.end()) {
    const std::vector<std::uint64_t>& segments = old->second.net->segments;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const auto high = static_cast<int>(static_cast<std::uint32_t>(segments[k] >> 32));
      const auto low = static_cast<int>(static_cast<std::uint32_t>(segments[k]));
      oldSegments_.emplace(UnorderedPair(high, low), k);
    }
  }
  for (const auto& piece : net.GetPieces()) ExportPiece(net, *piece, *target);
  target_.AddNet(std::move(target));
}

void CPageExporter::ExportPiece(const CSkNet& net, const SNetPiece& piece, CNet& target) {
  SegmentPairs pairs;
  net.GetSegments(piece, pairs);
  const edif::CNet& modelNet = piece.GetNet();
  const edif::CSubNet& subnet = piece.GetSubNet();
  if (pairs.empty()) throw std::runtime_error("net " + modelNet.GetName() + " without any segment\n");
  cpp::CPoint point = net.GetFirstJointPoint();
  if (auto old = oldJoints_.find(net.GetImpl()); old != oldJoints_.end()) {
    // Numbered as the old sheet numbered them, in the old sheet's order.
    for (auto& [a, b] : pairs) a = old->second.numbers[a - 1], b = old->second.numbers[b - 1];
    auto place = [&](const std::pair<int, int>& pair) {
      auto found = oldSegments_.find(UnorderedPair(pair.first, pair.second));
      return found == oldSegments_.end() ? std::size_t(-1) : found->second;
    };
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& x, const auto& y) { return place(x) < place(y); });
    point = net.GetJointPoints()[old->second.first];
  }

  const edif::CText* text = nullptr;
  if (!IsInternalSubnet(subnet) && subnet.GetLabel() != edif::kNoItem)
    text = dynamic_cast<const edif::CText*>(page_.getItem(subnet.GetLabel()));
  const std::string name = ToExportName(ConvertBusBrackets(text ? text->GetText() : modelNet.GetName(), "[]"));
  const bool bus = modelNet.IsBus() || name.find(',') != std::string::npos;
  // A bus the update would refuse (more members than it expands) is refused here.
  if (bus) {
    std::vector<std::string> parts;
    cpp::Split(parts, ConvertBusBrackets(name, "<>"), ',');
    try {
      for (const std::string& part : parts) CheckBusWidth(part);
    } catch (const std::length_error& e) {
      throw std::runtime_error(std::string(e.what()) + "\n");  // the export's failures end their line
    }
  }

  auto segment = [bus](const std::pair<int, int>& pair) {
    std::shared_ptr<ISegLine> line;
    if (bus)
      line = std::make_shared<B_line>(pair.first, pair.second);
    else
      line = std::make_shared<S_line>(pair.first, pair.second);
    return std::make_shared<CSegment>(std::move(line));
  };
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) target.AddSegment(segment(pairs[i]));

  // The last segment of every piece carries the net's attributes and label.
  auto last = segment(pairs.back());
  ExportUnplacedAttributes(modelNet.GetAttributes(), caseKept_, point, trans_, last->GetAttributes());
  bool global = modelNet.IsGlobal();
  const std::string scope = edif::get_internal_attribute(subnet.GetAttributes(), kPieceScopeAttribute);
  if (!scope.empty()) global = scope == "1";
  MergeReferenceNet(target, *last, name, global);
  const std::string bare = cpp::RemoveLeadingTilde(name);
  const bool negated = IsNegatedName(name);
  if (text)
    last->SetLabel(MakeLabel(page_, bare, *text, trans_, negated, global));
  else if (!edif::is_sk_internal_name(name) || scattered_.count(&modelNet) != 0)
    last->SetLabel(MakeHiddenLabel(bare, point, trans_, negated, global));
  target.AddSegment(std::move(last));
}

namespace {

// The model keeps a net's attributes without a place: one the old sheet
// has (a user's, added by hand) keeps its place, size and visibility there
// (and its font while its value is the same), with the value the document
// gives it.
void KeepPlaces(const AttributeList& reference, AttributeList& target) {
  for (auto& attribute : target) {
    if (!attribute || !attribute->GetLine()) continue;
    const std::string name = GetAttributeName(*attribute);
    std::shared_ptr<CAttribute> old;
    if (IsPfdAttributeName(name) || !FindAttribute(reference, name, old) || !old->GetLine()) continue;
    if (old->GetLine()->text == attribute->GetLine()->text) {
      attribute = old;
      continue;
    }
    auto line = std::make_shared<A_line>();
    static_cast<Attr&>(*line) = *old->GetLine();
    line->text = attribute->GetLine()->text;
    auto placed = std::make_shared<CAttribute>(std::move(line));
    placed->SetVariants(old->GetVariants());
    attribute = std::move(placed);
  }
}

}  // namespace

void CPageExporter::MergeReferenceNet(const CNet& target, CSegment& last, const std::string& name,
                                      bool& global) const {
  const CPage* page = references_.FindReservedPage(diagramName_, target_.GetSheetNumber());
  if (!page) return;
  const CNet* old = references_.FindNet(*page, target.GetLine()->netId);
  if (!old) return;
  // A new net may have been given the id of an old net of another name: it
  // takes nothing over from it.
  for (const SegmentList* segments : {&old->GetBusSegments(), &old->GetNetSegments()})
    for (const auto& segment : *segments)
      if (const CLabel* label = segment->GetLabel(); label && label->GetLine() &&
                                                     !cpp::EqualNoCase(label->GetLine()->text,
                                                                       cpp::RemoveLeadingTilde(name)))
        return;
  AttributeList attributes;
  for (const SegmentList* segments : {&old->GetBusSegments(), &old->GetNetSegments()})
    for (const auto& segment : *segments)
      attributes.insert(attributes.end(), segment->GetAttributes().begin(), segment->GetAttributes().end());
  KeepPlaces(attributes, last.GetAttributes());
  MergeAttributes(attributes, last.GetAttributes());
  // The scope of the old net's label: the label of a piece sits on its last
  // segment, so the first segment of the kind that has one is taken.
  const SegmentList& sameKind = last.IsBus() ? old->GetBusSegments() : old->GetNetSegments();
  for (const auto& segment : sameKind)
    if (const CLabel* label = segment->GetLabel(); label && label->GetLine()) {
      global = label->GetLine()->scope == 1;
      break;
    }
}

}  // namespace sk
