// Model-mapping files: what "Models_Info.xml" and "Instances_Info.xml" say
// about a component's model (mixed-signal dialect).
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <port/path.h>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/model_mapping.h"

namespace {

// Finds a component's model in two XML files and takes its ports and generics from there.
// ReadSimulationMapping goes from part to symbol to model element, and ReadInstancesInfo from
// symbol to instance to model element; both share the helpers that split the model name and match
// elements. Both fill genericInfos, the first by appending and the second by replacing, so
// instance values take the place of the mapping's only when ReadInstancesInfo runs second.
const char* const kDefaultMappingFile = "Sym/Models_Info.xml";
const char* const kInstancesFile = "sym/Instances_Info.xml";

using spicetext::Lower;
using spicetext::Upper;

// Model and library of a component: "VHDL MODEL" as lib.model(arch) for HDL
// models, "MODEL" (no library) otherwise.
void ReadModelAndLibrary(CSpiceComp& comp, std::string& model, std::string& library) {
  library.clear();
  if (comp.IsHdlModel()) {
    model = comp.GetAttribute("VHDL MODEL");
    // Splits at the first dot: "lib.counter(rtl)" gives library "lib" and, once the architecture
    // is cut off below, model "counter". Without a dot the library stays empty.
    if (const std::size_t dot = model.find('.'); dot != std::string::npos) {
      library = model.substr(0, dot);
      model = model.substr(dot + 1);
    }
    if (const std::size_t paren = model.find('('); paren != std::string::npos) model.erase(paren);
  } else {
    model = comp.GetAttribute("MODEL");
  }
}

// The model element of a symbol (or instance) element: by name, library and
// source file, a second time with the source file made project-relative.
xmlNode* FindHdlModel(xmlNode* parent, const std::string& model, const std::string& library,
                      std::string hdlFile) {
  xmlNode* found =
      FindXmlModelNode(XmlFirstChild(parent), "Name", model, "Library", library, "ModelFile", hdlFile);
  if (found == nullptr) {
    // Changes only this function's copy, as hdlFile is passed by value; the caller keeps the path
    // as the attribute gave it.
    MakeProjectRelative(hdlFile);
    found = FindXmlModelNode(XmlFirstChild(parent), "Name", model, "Library", library, "ModelFile", hdlFile);
  }
  return found;
}

// The symbol element among the siblings from `first`: by the qualified name,
// else by the plain name.
xmlNode* FindSymbol(xmlNode* first, const CSpiceComp& comp) {
  xmlNode* symbol = FindXmlNodeByAttribute(first, "Name", comp.GetQualifiedName());
  if (symbol == nullptr) symbol = FindXmlNodeByAttribute(first, "Name", comp.GetName());
  return symbol;
}

// type:=default, else whichever of the two is given.
std::string TypedDefault(const std::string& type, const std::string& defaultValue) {
  // "integer" and "8" give "integer:=8"; with one of them empty the other stands alone, and with
  // both empty the result is empty.
  if (!type.empty() && !defaultValue.empty()) return type + ":=" + defaultValue;
  if (!defaultValue.empty()) return defaultValue;
  return type;
}

void ReportUnreadable(const std::string& file) {
  std::cout << "Error while reading '" << file << "' file" << "\n";
}

}  // namespace

void CSpiceComp::ReadSimulationMapping() {
  std::string model, library;
  ReadModelAndLibrary(*this, model, library);
  // An HDL model named without a library is searched for in "work", the usual VHDL working
  // library. The lookup of other models ignores the library.
  if (library.empty()) library = "work";
  std::string hdlFile = GetAttribute("VHDL FILE");
  const std::string partNumber = GetAttribute("PART NUMBER");

  std::string mappingFile = ExpandEnvReferences(GetAttribute("SIMULATION MAPPING"));
  std::string file;
  if (!mappingFile.empty()) {
    if (auto found = port::FindCaseInsensitive(mappingFile)) {
      file = *found;
    } else {
      std::cout << "Warning: Could not open Mapping file " << mappingFile << " For Component " << label << "\n";
      return;
    }
  } else {
    mappingFile = kDefaultMappingFile;
    auto found = port::FindCaseInsensitive(mappingFile);
    // The default file is optional, so its absence is silent, while a file named by the attribute
    // gives a warning above.
    if (!found) return;
    file = *found;
  }
  if (model.empty() || name.empty()) return;

  // The node pointers below refer into this document, so it has to stay in scope until the last of
  // them is read.
  const XmlDocument document = LoadXmlFile(file);
  // Cleared only here, so the returns above leave an earlier port list as it was.
  assignedPorts.clear();
  xmlNode* root = XmlRootElement(document);
  if (root == nullptr) {
    ReportUnreadable(mappingFile);
    return;
  }

  xmlNode* part = FindXmlNodeByAttribute(XmlFirstChild(root), "Name", partNumber);
  if (part == nullptr) return;
  // The first child of a part element is never a symbol element.
  xmlNode* symbol = FindSymbol(XmlChild(part, 1), *this);
  if (symbol == nullptr) return;

  // HDL models must match in name, library and source file; for the others the name alone decides.
  xmlNode* modelNode = IsHdlModel() ? FindHdlModel(symbol, model, library, hdlFile)
                                    : FindXmlNodeByAttribute(XmlFirstChild(symbol), "Name", model);
  if (modelNode == nullptr) return;
  const std::string modelType = XmlAttribute(modelNode, "ModType");

  // Children are taken by position: the first holds the ports, the second the generics.
  xmlNode* portList = XmlChild(modelNode, 0);
  for (xmlNode* port = XmlFirstChild(portList); port != nullptr; port = XmlNextSibling(port)) {
    // Set for any listed port, assigned or not, which keeps "ports listed, none assigned" apart
    // from "no ports listed".
    hasPortAssignments = true;
    if (std::strtol(XmlAttribute(port, "Assigned").c_str(), nullptr, 10) != 0) {
      // Each name is followed by a space, the last one too: ports a and b give "a b ".
      assignedPorts += XmlContent(XmlFirstChild(port)) + " ";
    }
  }

  bool attributeDriven = false;
  xmlNode* genericList = XmlChild(modelNode, 1);
  for (xmlNode* entry = XmlFirstChild(genericList); entry != nullptr; entry = XmlNextSibling(entry)) {
    auto info = std::make_shared<GenericInfo>();
    info->name = XmlAttribute(entry, "Name");
    info->type = XmlAttribute(entry, "Type");
    const std::string defaultValue = XmlAttribute(entry, "DefValue");
    info->typedDefault = TypedDefault(info->type, defaultValue);
    genericInfos.push_back(info);

    auto generic = std::make_shared<ModelGeneric>();
    generic->name = info->name;
    generic->defaultValue = defaultValue;
    generic->mappedValue = XmlContent(XmlChild(entry, 0));
    generic->attributeName = Upper(XmlContent(XmlChild(entry, 1)));
    if (!generic->attributeName.empty()) generic->attributeValue = GetAttribute(generic->attributeName);
    // One generic whose attribute has a value on this component is enough to set the flag for the
    // whole model.
    if (!generic->attributeName.empty() && !generic->attributeValue.empty()) attributeDriven = true;
    // Keyed in lower case, so names differing only in case share one entry and the later one wins;
    // genericInfos keeps both, in file order.
    modelGenerics[Lower(generic->name)] = generic;
  }

  if (!modelGenerics.empty()) WriteModelGenerics(modelType, model, attributeDriven);
}

void CSpiceComp::ReadInstancesInfo() {
  std::string model, library;
  ReadModelAndLibrary(*this, model, library);
  const std::string hdlFile = GetAttribute("VHDL FILE");

  auto file = port::FindCaseInsensitive(kInstancesFile);
  if (!file || model.empty() || name.empty()) return;

  const XmlDocument document = LoadXmlFile(*file);
  xmlNode* root = XmlRootElement(document);
  if (root == nullptr) {
    ReportUnreadable(kInstancesFile);
    return;
  }
  xmlNode* symbol = FindSymbol(XmlFirstChild(root), *this);
  if (symbol == nullptr) return;
  // Instances are keyed by their whole path, its segments joined by backslashes, so the names in
  // the file must have that form.
  xmlNode* instance = FindXmlNodeByAttribute(XmlFirstChild(symbol), "Name", hierPath.Text());
  if (instance == nullptr) return;
  xmlNode* modelNode = FindHdlModel(instance, model, library, hdlFile);
  if (modelNode == nullptr) return;

  // In this file the generics are the model element's first child, not the second as in the
  // mapping file.
  xmlNode* genericList = XmlChild(modelNode, 0);
  xmlNode* entry = XmlFirstChild(genericList);
  // The list is dropped only when there is something to replace it: an instance without generics
  // keeps the entries already read.
  if (entry != nullptr) genericInfos.clear();
  for (; entry != nullptr; entry = XmlNextSibling(entry)) {
    auto info = std::make_shared<GenericInfo>();
    info->name = XmlAttribute(entry, "Name");
    const std::string type = XmlAttribute(entry, "Type");
    info->typedDefault = TypedDefault(type, XmlAttribute(entry, "DefValue"));
    const std::string value = XmlContent(XmlChild(entry, 0));
    // Type "integer" and value "8" give "integer:=8". Unlike TypedDefault, an empty value stays
    // empty even when a type is given.
    info->instanceValue = !type.empty() && !value.empty() ? type + ":=" + value : value;
    genericInfos.push_back(info);
  }
}
