// The nets of a page: an N record per net, a J record per joint (typed by
// the wire ends that meet there), and per piece its segments, the last of
// which carries the net's attributes and label. Attributes and the label
// scope of the same net in the sheet being overwritten are taken over.
#include <stdexcept>

#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/graphics.h"
#include "translate/page_exporter.h"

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

void CPageExporter::ExportNets() {
  for (const CSkNet& net : netlist_.GetNets()) ExportNet(net);
}

void CPageExporter::ExportNet(const CSkNet& net) {
  auto target = std::make_shared<CNet>(std::make_shared<N_line>(ids_.GetId(page_, net)));
  for (const cpp::CPoint& point : net.GetJointPoints()) {
    const cpp::CPoint at = trans_.TranslatePoint(point);
    target->AddJoint(std::make_shared<J_line>(
        at.x, at.y, JointType(net.IsBusPoint(point), net.GetPointUseCount(point), net.IsPinPoint(point))));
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

  const edif::CText* text = nullptr;
  if (!IsInternalSubnet(subnet) && subnet.GetLabel() != edif::kNoItem)
    text = dynamic_cast<const edif::CText*>(page_.getItem(subnet.GetLabel()));
  const std::string name = ToExportName(ConvertBusBrackets(text ? text->GetText() : modelNet.GetName(), "[]"));
  const bool bus = modelNet.IsBus() || name.find(',') != std::string::npos;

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
  const cpp::CPoint point = net.GetFirstJointPoint();
  ExportUnplacedAttributes(modelNet.GetAttributes(), caseKept_, point, trans_, last->GetAttributes());
  bool global = modelNet.IsGlobal();
  MergeReferenceNet(target, *last, global);
  const std::string bare = cpp::RemoveLeadingTilde(name);
  const bool negated = IsNegatedName(name);
  if (text)
    last->SetLabel(MakeLabel(page_, bare, *text, trans_, negated, global));
  else if (!edif::is_sk_internal_name(name))
    last->SetLabel(MakeHiddenLabel(bare, point, trans_, negated, global));
  target.AddSegment(std::move(last));
}

void CPageExporter::MergeReferenceNet(const CNet& target, CSegment& last, bool& global) const {
  const CPage* page = references_.FindReservedPage(diagramName_, target_.GetSheetNumber());
  if (!page) return;
  const CNet* old = references_.FindNet(*page, target.GetLine()->netId);
  if (!old) return;
  AttributeList attributes;
  for (const SegmentList* segments : {&old->GetBusSegments(), &old->GetNetSegments()})
    for (const auto& segment : *segments)
      attributes.insert(attributes.end(), segment->GetAttributes().begin(), segment->GetAttributes().end());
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
