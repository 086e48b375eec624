// A component's model from the model-mapping files: its ports with buses and
// tie-offs, the mapping of symbol pins to model ports, and its generics (from
// the Models file, replaced by those of the Instances file).
#include <cstdio>
#include <cstdlib>

#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

// Loads a component's model from the XML mapping documents into the generator's tables of ports,
// pins and generics. The Models pass resets those tables and fills them. The Instances pass comes
// after it for the same component: it can replace the generics, and it uses the element values and
// the found flag that the first pass left behind. Brackets in port and pin names become
// parentheses on reading, so later lookups have to use that form, and the keys of the pin and
// generic tables are in lower case.
std::string Parenthesised(std::string text) {
  for (char& c : text) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  return text;
}

// "type:=value", or whichever of the two is given.
std::string DeclarationText(const std::string& type, const std::string& value) {
  if (!type.empty() && !value.empty()) return type + ":=" + value;
  return value.empty() ? type : value;
}

// "type:=value", or the value alone without a type; empty without a value.
std::string InstanceValueText(const std::string& type, const std::string& value) {
  // Without a value the result must be empty, not the bare type: WriteMappedGenericMap takes a
  // non-empty instance value as a sign that the generic may need an association.
  if (value.empty()) return {};
  return type.empty() ? value : type + ":=" + value;
}

// The text of an element: the content of its first child.
std::string ElementText(const xmlNode* node) { return XmlContent(XmlFirstChild(node)); }

}  // namespace

std::string VHDLgen::ReadSimulationMapping(const Comp& comp) {
  mappingHasRanges = false;
  modelFound = false;
  const modelmap::ModelsFile file = modelmap::ChooseModelsFile(comp);
  const bool exists = mappingDocuments_.Exists(file.name);
  if (file.named && !exists) {
    Kelmar::String label;
    comp->GetLabel(label);
    const std::string warning =
        FormatText("Warning: Could not open Mapping file %s For Component %s\n", {file.name, label.str()});
    if (mappingWarnings.FirstTime(warning)) std::fputs(warning.c_str(), stderr);
  }

  // Cleared before it is known whether a model exists, so a component without one ends up with
  // empty tables and not with those of the component read before it.
  genericPropertyNames.clear();
  pinPorts.clear();
  modelPorts.clear();
  assignedPins.clear();
  modelGenerics.clear();
  modelGenericsByName.clear();
  genericValues.clear();
  portMapLines.clear();
  pinPortInfos.clear();

  const modelmap::MappingDocument* document = exists ? mappingDocuments_.Get(file.name) : nullptr;
  xmlNode* model = nullptr;
  if (document != nullptr && document->Root() == nullptr) {
    const std::string error = "Error while reading '" + file.name + "' file\n";
    if (mappingWarnings.FirstTime(error)) std::fputs(error.c_str(), stdout);
  } else if (document != nullptr) {
    model = modelmap::FindModelsModel(*document, modelmap::ReadModelKeys(comp));
  }

  if (model != nullptr) {
    modelFound = true;
    // Just the last bus name is remembered, so the members of a bus have to follow one another. In
    // the order A, B, A, the bus A would be entered twice.
    std::string previousBus;
    for (xmlNode* entry = XmlFirstChild(XmlFirstChild(model)); entry != nullptr; entry = XmlNextSibling(entry)) {
      const long assigned = std::strtol(XmlAttribute(entry, "Assigned").c_str(), nullptr, 10);
      ModelPortInfo record;
      record.name = Parenthesised(XmlAttribute(entry, "Name"));
      record.type = XmlAttribute(entry, "DataType");
      record.mode = XmlAttribute(entry, "Mode");
      record.isGenericBus = XmlAttribute(entry, "GenericBus") == "1";
      const std::string busName = XmlAttribute(entry, "BusName");

      // The entry's own record: a port outside a bus, or the first member of a bus.
      std::optional<ModelPortInfo> own;
      if (busName.empty()) {
        // A range in the port's own name, such as D(7:0), sets the flag that is stored for this
        // component at the end.
        const std::size_t paren = record.name.find('(');
        if (paren != std::string::npos && paren > 0 && record.name.find(':', 1) != std::string::npos)
          mappingHasRanges = true;
        own = record;
      } else if (!port::IEquals(busName, previousBus)) {
        // The first member stands for the whole bus: members D(1) and D(0) of type std_logic give
        // one port D of type std_logic_vector.
        own = ModelPortInfo{busName, record.type + "_vector", record.mode, record.isGenericBus, {}, false};
        previousBus = busName;
      }
      // Stored before the pin name is read, so the records in modelPorts carry no pin.
      if (own) modelPorts.push_back(*own);

      record.pinName = Parenthesised(ElementText(entry));
      record.isBusMember = !busName.empty();
      const bool low = port::IEquals(record.pinName, "(0)");
      const bool high = port::IEquals(record.pinName, "(1)");
      // These pin texts are tie-offs, not symbol pins. A "(0)" on a std_logic port needs the
      // signal Lowstd_logic with value 0, created once and shared by later ports of that type;
      // "(open)" needs no signal.
      if (low || high || port::IEquals(record.pinName, "(open)")) {
        const std::string type = port::Lower(record.type);
        const std::string base = (low ? "Low" : "High") + type;
        if ((low || high) && !spareSignals.count(base)) AddSpareSignal(base, type, low ? "0" : "1");
        AddOpenPinAssociation(record);
      }
      if (assigned != 0) {
        // The list keeps the spelling of the pin and ends each name with a blank, while the map
        // keys are in lower case. If a pin occurs twice, it is listed twice but the later port
        // wins in the maps.
        assignedPins += record.pinName + " ";
        const std::string key = port::Lower(record.pinName);
        pinPorts[key] = record.name;
        pinPortInfos[key] = own ? *own : record;
      }
    }

    for (xmlNode* entry = XmlFirstChild(XmlChild(model, 1)); entry != nullptr; entry = XmlNextSibling(entry)) {
      // White space between elements would otherwise be entered as a generic without a name.
      if (IsXmlTextNode(entry)) continue;
      GenericInfo generic;
      generic.name = XmlAttribute(entry, "Name");
      generic.type = XmlAttribute(entry, "Type");
      const std::string key = port::Lower(generic.name);
      std::string value = XmlAttribute(entry, "DefValue");
      // Text in the element takes precedence over DefValue. It is also remembered by name, so that
      // ReadInstancesInfo can apply it to its own entries.
      if (const std::string given = ElementText(entry); !given.empty()) {
        value = given;
        genericValues[key] = given;
      }
      generic.typedDefault = DeclarationText(generic.type, value);
      // The index is taken before the append, so it is the position of the new entry.
      modelGenericsByName[key] = modelGenerics.size();
      modelGenerics.push_back(std::move(generic));
      if (const std::string attribute = port::Trim(ElementText(XmlChild(entry, 1))); !attribute.empty())
        genericPropertyNames[key] = attribute;
    }
  }
  arrayNotReplicated[ComponentIdentity(comp)] = mappingHasRanges;
  return assignedPins;
}

bool VHDLgen::ReadInstancesInfo(const Comp& comp, bool symbolLevel) {
  bool found = false;
  const modelmap::MappingDocument* document = mappingDocuments_.Get(modelmap::kInstancesFile);
  xmlNode* model = nullptr;
  if (document != nullptr && document->Root() == nullptr) {
    const std::string error = "Error while reading '" + std::string(modelmap::kInstancesFile) + "' file\n";
    if (mappingWarnings.FirstTime(error)) std::fputs(error.c_str(), stdout);
  } else if (document != nullptr) {
    const std::string componentId = modelmap::ComponentInternalId(comp, uids_);
    // Below the top level the key is the path and the component's id, so path P and id C give P\C;
    // with an empty path it is the id alone.
    const std::string instanceKey = instanceIdPath.empty() ? componentId : instanceIdPath + "\\" + componentId;
    model = modelmap::FindInstancesModel(*document, modelmap::ReadModelKeys(comp), symbolLevel ? nullptr : &instanceKey);
  }
  if (model != nullptr) {
    found = true;
    xmlNode* first = XmlFirstChild(XmlFirstChild(model));
    // The generics of the Models file are dropped only when there are entries to replace them; a
    // model without entries leaves them in place.
    if (first != nullptr) {
      modelGenerics.clear();
      modelGenericsByName.clear();
    }
    for (xmlNode* entry = first; entry != nullptr; entry = XmlNextSibling(entry)) {
      GenericInfo generic;
      generic.name = XmlAttribute(entry, "Name");
      const std::string key = port::Lower(generic.name);
      const std::string type = XmlAttribute(entry, "Type");
      std::string value = XmlAttribute(entry, "DefValue");
      // A value given in the Models file outranks the DefValue of this entry. The entry's own text
      // goes to instanceValue and does not alter the default.
      if (const auto given = genericValues.find(key); given != genericValues.end()) value = given->second;
      generic.typedDefault = DeclarationText(type, value);
      generic.instanceValue = InstanceValueText(type, ElementText(entry));
      modelGenericsByName[key] = modelGenerics.size();
      modelGenerics.push_back(std::move(generic));
    }
  }
  // True as well when just the Models pass found something, so the result does not tell which file
  // supplied the model.
  return found || modelFound || !modelGenerics.empty();
}

}  // namespace vhdlams
