#pragma once
// What the netlisters read of a component to find its model in the
// model-mapping files, and the ids that tie their outputs back to the design
// database. Shared by the VHDL-AMS and Verilog netlisters (library
// `modellookup`); the file format itself is read by `modelmap`.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kelmar/Kelmar.h"
#include "spice/model_mapping.h"

namespace modelmap {

// The mapping files a component's model is looked up in, relative to the
// current folder (the project folder).
inline constexpr const char* kDefaultModelsFile = "sym/Models_Info.xml";
inline constexpr const char* kInstancesFile = "sym/Instances_Info.xml";

// What a component is looked up by, from its attributes (of any kind; an
// absent one reads as empty).
struct ModelKeys {
  std::string partNumber;  // "Part Number"
  std::string library;     // from "VHDL Model" [library "."] entity ["(" architecture ")"]; "work" when empty
  std::string entity;
  std::string modelFile;   // "VHDL File"
  std::string symbolKey;   // "<partition>:<name>", or the name alone without a partition
  std::string plainName;   // the component's name: the key tried when the symbol key finds nothing
};
ModelKeys ReadModelKeys(const Kelmar::ContainerT<Kelmar::IComp>& comp);
// Splits a "VHDL Model" text into its library ("work" when none) and entity.
void SplitVhdlModel(std::string_view model, std::string& library, std::string& entity);
// The same as views of `model` (the library "work" when it names none).
void SplitVhdlModel(std::string_view model, std::string_view& library, std::string_view& entity);

// The Models file of a component: its "Simulation Mapping" (or
// "$$NotCommonProperty_Simulation Mapping") with ${NAME} references expanded,
// else the default file. `named` tells that the component named it.
struct ModelsFile {
  std::string name;
  bool named = false;
};
ModelsFile ChooseModelsFile(const Kelmar::ContainerT<Kelmar::IComp>& comp);

// A parsed mapping file. Searches of a sibling list by Name go through an
// index of that list (lower-cased Name to the first node in document order),
// built the first time the list is searched, so a search costs the same
// whatever the number of parts, symbols or instances in the file.
class MappingDocument {
 public:
  explicit MappingDocument(XmlDocument document) : document_(std::move(document)) {}
  // The root element; null when the file did not parse.
  xmlNode* Root() const { return XmlRootElement(document_); }
  // The first node of the sibling list starting at `first`, text nodes
  // skipped, whose Name equals `name` ignoring case (as FindXmlNodeByAttribute).
  xmlNode* FindByName(xmlNode* first, std::string_view name) const;

 private:
  XmlDocument document_;
  mutable std::unordered_map<const xmlNode*, std::unordered_map<std::string, xmlNode*>> lists_;
};

// The model element of a component in a Models file: its part element (by
// part number), symbol element (by symbol key, then plain name, from the
// part's second child on) and model element (entity, library, model file;
// then the model file made project-relative). Null when any is missing.
xmlNode* FindModelsModel(const MappingDocument& document, const ModelKeys& keys);
// The model element of a component in an Instances file: symbol element
// among the root's children, instance element (by `instanceKey`, or with
// none the symbol element's first child), model element as above.
xmlNode* FindInstancesModel(const MappingDocument& document, const ModelKeys& keys, const std::string* instanceKey);

// The mapping documents of one run: each file is parsed once and kept by its
// name; whether a file exists is asked once per name. Names may use '' and
// are found without regard to case when not found as written.
class MappingDocuments {
 public:
  // Whether the file exists.
  bool Exists(const std::string& name);
  // The document of an existing file (its Root() is null when it did not parse); null when it does not exist.
  const MappingDocument* Get(const std::string& name);

 private:
  struct Entry {
    bool exists = false;
    std::string path;
    std::unique_ptr<MappingDocument> document;  // parsed on first Get
  };
  Entry& Lookup(const std::string& name);
  std::unordered_map<std::string, Entry> entries_;
};

// Texts of warnings already given in this run.
class WarningSet {
 public:
  // True the first time a text is seen.
  bool FirstTime(const std::string& text) { return texts_.insert(text).second; }

 private:
  std::unordered_set<std::string> texts_;
};

// The internal id of a component: "$<id>I<number>", the "$$Internal_ID" of
// the schematic view the component is drawn in and the component's number in
// that view. Empty when the component is drawn in no schematic view.
std::string ComponentInternalId(const Kelmar::ContainerT<Kelmar::IComp>& comp, const Kelmar::IUIDManager& uids);

// The internal id of a net: "$<id>N<number>" from the net's schematic view;
// the number is 0 when the view holds no data for the net. Empty when the
// net is drawn in no schematic view.
std::string NetInternalId(const Kelmar::ContainerT<Kelmar::INet>& net, const Kelmar::IUIDManager& uids);

}  // namespace modelmap
