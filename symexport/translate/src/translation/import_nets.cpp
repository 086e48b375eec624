// Nets of an imported page (the update walk): each net's bus and net
// segments regrouped into connected subnets (chains of joint ids merged and
// grouped), subnets of one name gathered into one net of the editor's
// model, with branches, labels, colours, attributes and the pins on them.
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <boost/make_shared.hpp>

#include "cpp/strings.h"
#include "sk/editor_items.h"
#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/chains.h"
#include "translate/import_graphics.h"
#include "translate/importer.h"

namespace sk {

namespace {

std::pair<int, int> UnorderedPair(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

}  // namespace

// Where the nets of one page come from: the page, its number and diagram,
// and the labels of the built-in ports on the page's joints.
struct CImporter::NetPage {
  const CPage& page;
  int pageNumber;
  const std::string& diagramName;
  std::unordered_map<std::pair<int, int>, std::string, PairHash> portLabels;  // (net id, joint id) -> label text
};

void CImporter::ImportNets(edif::CPage& target, const CPage& page, const ITrans& translator, int pageNumber,
                           const std::string& diagramName) {
  NetPage where{page, pageNumber, diagramName, {}};
  // The first labelled built-in port instance, in page order, on each joint.
  for (const auto& instance : page.GetInstances()) {
    const CLabel* label = instance->GetLabel();
    if (!label || !IsBuiltinPortType(instance->GetLine()->GetSymbolName())) continue;
    for (const auto& pin : instance->GetConnectedPins())
      where.portLabels.emplace(std::make_pair(pin->GetLine()->netId, pin->GetLine()->jointId), label->GetLine()->text);
  }
  pinJointsByNet_.clear();
  for (const auto& net : BuildTempNets(where)) ImportNet(target, *net, translator);
  pinJointsByNet_.clear();
  // A connection whose joint is not on a wire of its net (a joint or net the
  // sheet lacks, a net without segments) has nowhere to go.
  std::vector<std::tuple<int, int, int, int, const PinConnection*>> lost;  // net, joint, instance, pin
  for (const auto& [joint, pins] : pinIndex_)
    for (const PinConnection& pin : pins)
      if (!pin.imported) lost.emplace_back(joint.first, joint.second, pin.instance->GetLine()->id, pin.pinId, &pin);
  std::sort(lost.begin(), lost.end());
  for (const auto& [netId, jointId, instanceId, pinId, pin] : lost)
    std::cerr << "Warning: pin " << ShownPinName(*pin) << " of "
              << ShownDesignator(*pin->instance, pageNumber) << " on sheet "
              << pageNumber << " of " << diagramName << " is connected to joint " << jointId << " of net " << netId
              << ", which is not on a wire of that net; the connection is not imported\n";
}

std::string CImporter::NetPortName(const NetPage& where, const CNet& net) const {
  const int id = net.GetLine()->netId;
  const JointList& joints = net.GetJoints();
  for (std::size_t j = 0; j < joints.size(); ++j) {
    auto found = where.portLabels.find({id, static_cast<int>(j) + 1});
    if (found != where.portLabels.end()) return cpp::ToUpper(ConvertBusBrackets(found->second, "<>"));
  }
  return {};
}

void CImporter::AddSubnets(const NetPage& where, const CNet& net, bool bus,
                           std::vector<boost::shared_ptr<CTempSubnet>>& subnets) const {
  const SegmentList& segments = bus ? net.GetBusSegments() : net.GetNetSegments();
  if (segments.empty()) return;
  const int netId = net.GetLine()->netId;
  const JointList& joints = net.GetJoints();
  auto jointAt = [&](int position) -> const J_line& {
    if (position < 1 || static_cast<std::size_t>(position) > joints.size())
      throw std::runtime_error("net " + std::to_string(netId) + " on sheet " + std::to_string(where.pageNumber) +
                               " of " + where.diagramName + " names a missing joint\n");
    return *joints[position - 1];
  };

  ChainList chains;
  chains.reserve(segments.size());
  for (const auto& segment : segments) {
    const ISegLine& line = *segment->GetLine();
    jointAt(line.GetHighJointId()), jointAt(line.GetLowJointId());
    chains.push_back({line.GetHighJointId(), line.GetLowJointId()});
  }
  const std::vector<ChainList> groups = GroupChains(MergeChains(chains));

  // Each neighbouring pair of a chain names its group; each segment of the
  // net then falls into the group of its pair, bus segments and net segments apart.
  std::unordered_map<std::pair<int, int>, std::size_t, PairHash> groupOfPair;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const Chain& chain : groups[g])
      for (std::size_t i = 1; i < chain.size(); ++i) groupOfPair.emplace(UnorderedPair(chain[i - 1], chain[i]), g);
  std::vector<std::vector<const CSegment*>> busSegs(groups.size()), netSegs(groups.size());
  std::optional<std::string> portName;  // looked up once, for the first group without a label
  auto assign = [&](const SegmentList& list, std::vector<std::vector<const CSegment*>>& into) {
    for (const auto& segment : list) {
      const ISegLine& line = *segment->GetLine();
      auto found = groupOfPair.find(UnorderedPair(line.GetLowJointId(), line.GetHighJointId()));
      if (found != groupOfPair.end()) into[found->second].push_back(segment.get());
    }
  };
  assign(net.GetBusSegments(), busSegs);
  assign(net.GetNetSegments(), netSegs);

  // The pieces of one N record are one net even where they do not touch: a
  // piece without a label of its own takes the first label of the record's
  // pieces (of this kind), else the name of a port on it, else the default name.
  std::vector<const CLabel*> labels(groups.size(), nullptr);
  const CLabel* firstLabel = nullptr;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const CSegment* segment : busSegs[g].empty() ? netSegs[g] : busSegs[g])
      if ((labels[g] = segment->GetLabel())) break;
    if (!firstLabel) firstLabel = labels[g];
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<const CSegment*>& segs = busSegs[g].empty() ? netSegs[g] : busSegs[g];
    const CLabel* label = labels[g];
    if (!label && !firstLabel && !portName) portName = NetPortName(where, net);
    std::string name = label ? label->GetLine()->text : firstLabel ? firstLabel->GetLine()->text : *portName;
    if (name.empty()) name = "$" + std::to_string(where.pageNumber) + "N" + std::to_string(netId);

    auto subnet = boost::make_shared<CTempSubnet>();
    subnet->netName = std::move(name);
    subnet->net = &net;
    subnet->label = label;
    subnet->bus = bus;
    for (const CSegment* segment : segs)
      subnet->attributes.insert(subnet->attributes.end(), segment->GetAttributes().begin(),
                                segment->GetAttributes().end());
    for (const Chain& chain : groups[g]) {
      std::vector<cpp::CPoint> branch;
      branch.reserve(chain.size());
      for (int position : chain) {
        const J_line& joint = jointAt(position);
        branch.emplace_back(joint.x, joint.y);
      }
      subnet->branches.push_back(std::move(branch));
    }
    subnets.push_back(std::move(subnet));
  }
}

std::vector<boost::shared_ptr<CTempNet>> CImporter::BuildTempNets(const NetPage& where) const {
  std::vector<boost::shared_ptr<CTempSubnet>> subnets;
  for (const auto& net : where.page.GetNets()) {
    AddSubnets(where, *net, true, subnets);
    AddSubnets(where, *net, false, subnets);
  }
  std::map<std::string, boost::shared_ptr<CTempNet>> byName;  // byte order of the names
  for (auto& subnet : subnets) {
    boost::shared_ptr<CTempNet>& net = byName[subnet->netName];
    if (!net) {
      net = boost::make_shared<CTempNet>();
      net->name = subnet->netName;
      net->bus = subnet->bus;
    }
    net->subnets.push_back(subnet);
  }
  std::vector<boost::shared_ptr<CTempNet>> nets;
  nets.reserve(byName.size());
  for (auto& [name, net] : byName) nets.push_back(std::move(net));
  return nets;
}

void CImporter::ImportNet(edif::CPage& target, const CTempNet& temp, const ITrans& translator) {
  const std::string name = ConvertBusBrackets(temp.name, "<>");
  std::vector<std::string> members;
  if (temp.bus) {
    std::vector<std::string> parts;
    cpp::Split(parts, name, ',');
    for (const std::string& part : parts) {
      std::vector<std::string> expanded;
      ExpandBusName(part, expanded);
      if (expanded.empty())
        members.push_back(part);
      else
        members.insert(members.end(), expanded.begin(), expanded.end());
    }
  }
  auto& net = static_cast<edif::CNet&>(AssignNewItemId(
      target, std::make_unique<edif::CNet>(name, "", "", static_cast<int>(members.size()), false)));
  const CLabel* first = temp.subnets.empty() ? nullptr : temp.subnets.front()->label;
  if (first && first->GetLine()->scope == 1) net.SetGlobal(true);
  for (const auto& subnet : temp.subnets) {
    edif::CSubNet& made = ImportSubnet(target, net, *subnet, translator);
    // A piece whose label's scope differs from the net's keeps its own, so a
    // local label merged with a global one of the same name stays local.
    if (subnet->label && (subnet->label->GetLine()->scope == 1) != net.IsGlobal())
      made.GetAttributes().insertAttribute(edif::CAttribute(kPieceScopeAttribute,
                                                            subnet->label->GetLine()->scope == 1 ? "1" : "0",
                                                            edif::CAttribute::kOwnerInternal, 0, false, 0));
  }
  for (std::string& member : members) net.push_back_member(std::move(member));
}

edif::CSubNet& CImporter::ImportSubnet(edif::CPage& target, edif::CNet& net, const CTempSubnet& temp,
                                       const ITrans& translator) {
  std::string name = temp.netName;
  if (temp.label && temp.label->GetLine()->labelSense == 1) name = NegatedName(name, true);
  auto subnet = boost::make_shared<edif::CSubNet>(name);
  subnet->SetName(name);
  net.insertSubnet(subnet);
  for (const auto& branch : temp.branches) subnet->insertBranch(translator.TranslatePoints(branch));
  if (temp.label && temp.label->GetLine()->textVisibility == 1) {
    auto text = MakeLabelText(*temp.label, translator, settings_.keepBusBrackets);
    text->SetOwnerId(net.GetId());
    subnet->SetLabel(AssignNewItemId(target, std::move(text)).GetId());
  }
  if (const Q_line* colour = temp.net->GetGraphAttr())
    SetNetColour(subnet->GetAttributes(), subnet->getGraphicsAttr(), *colour);
  ImportAttributesOnly(net.GetAttributes(), temp.attributes);

  // The pins on the subnet's points: a C record whose joint lies on the wire
  // is a connection whatever the joint's type (an end, a bend, a T, a
  // crossing). A point where several branches meet is visited once per
  // branch; each C record is one connection, taken by the first subnet that
  // reaches it (a joint where a net's bus and wire meet is on both).
  auto [cached, fresh] = pinJointsByNet_.try_emplace(temp.net);
  std::unordered_map<std::pair<int, int>, std::vector<int>, PairHash>& jointsAtPoint = cached->second;
  if (fresh) {
    const JointList& joints = temp.net->GetJoints();
    for (std::size_t j = 0; j < joints.size(); ++j)
      jointsAtPoint[{joints[j]->x, joints[j]->y}].push_back(static_cast<int>(j) + 1);
  }
  const int netId = temp.net->GetLine()->netId;
  for (const auto& branch : temp.branches)
    for (const cpp::CPoint& point : branch) {
      auto joints = jointsAtPoint.find({point.x, point.y});
      if (joints == jointsAtPoint.end()) continue;
      for (const int jointId : joints->second) {
        auto pin = pinIndex_.find({netId, jointId});
        if (pin == pinIndex_.end()) continue;
        for (PinConnection& r : pin->second) {
          if (std::exchange(r.imported, true)) continue;
          if (IsBuiltinPortType(JoinLibraryName(r.libraryName, r.symbolName)))
            subnet->insertReference(std::make_shared<edif::CTerminalRef>(1, r.designator));
          else
            subnet->insertReference(std::make_shared<edif::CInstancePortRef>(
                ConvertBusBrackets(r.pinName, "<>"), r.designator, r.symbolName, r.symbolName, r.libraryName));
        }
      }
    }
  return *subnet;
}

}  // namespace sk
