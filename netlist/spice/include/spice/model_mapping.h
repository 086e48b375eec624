#pragma once
// Reading the model-mapping files "Models_Info.xml" and "Instances_Info.xml".
//
// The files tie a schematic component to a simulation model: per part, symbol
// and model they list the model's port-to-pin mapping and its generics, and per
// placed instance its generic values. Element names are never examined: a
// level is known by its position and its attributes. These helpers are shared
// by every netlister (library `modelmap`); what each netlister keeps from the
// files is its own business.
#include <memory>
#include <string>

#include <libxml/tree.h>

// A parsed document; freed when the handle goes.
struct XmlDocumentDeleter {
  void operator()(xmlDoc* document) const;
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentDeleter>;

// Reads the whole file into memory and parses it. Blank text between elements
// is dropped; nothing is fetched over the network, no external DTD is loaded
// and no external entity is expanded. Empty when the file cannot be opened or
// read, or does not parse.
XmlDocument LoadXmlFile(const std::string& path);

// The root element of `document`, or null (also for a null document).
xmlNode* XmlRootElement(const XmlDocument& document);

// Navigation over the nodes that make up a level: element and text nodes.
// Comments and processing instructions are not part of any level.
xmlNode* XmlFirstChild(const xmlNode* node);
xmlNode* XmlNextSibling(const xmlNode* node);
// The n-th (0-based) child as XmlFirstChild/XmlNextSibling count, or null.
xmlNode* XmlChild(const xmlNode* node, int index);
// True for a node named "text" (any case): the text between elements.
bool IsXmlTextNode(const xmlNode* node);

// The value of attribute `name` (exact, case-sensitive name); empty when the
// node is null or has no such attribute.
std::string XmlAttribute(const xmlNode* node, const char* name);
// The concatenated text of a node; empty for a null node.
std::string XmlContent(const xmlNode* node);

// The first node of the sibling list starting at `first`, skipping text nodes,
// whose attribute `attributeName` equals `value` ignoring case. An absent
// attribute reads as empty. Null when none matches.
xmlNode* FindXmlNodeByAttribute(xmlNode* first, const std::string& attributeName, const std::string& value);

// The first non-text node of the sibling list starting at `first` whose three
// attributes equal the three values ignoring case. The third pair names the
// model's source file: it is compared with '\' and '/' taken as the same
// separator, and a node whose "isSimwellCompiled" is exactly "1" (precompiled)
// has it read as empty.
xmlNode* FindXmlModelNode(xmlNode* first, const std::string& name1, const std::string& value1,
                          const std::string& name2, const std::string& value2, const std::string& name3,
                          const std::string& value3);

// Rewrites a path that lies under the project folder (CURRENT_PROJECT_PATH,
// else the current folder) as "." followed by the rest of the path, with '/'
// separators; the folder is compared ignoring case. Other paths are left as
// they are.
void MakeProjectRelative(std::string& path);

// Replaces every reference ${NAME} by the value of the environment variable
// NAME; an undefined variable leaves %NAME% in its place. A reference without
// a closing "}" leaves the whole text unchanged. Substituted values are not
// scanned again.
std::string ExpandEnvReferences(const std::string& text);

// A generic of a component's model as the mixed-signal writer declares it.
class GenericInfo {
 public:
  GenericInfo() = default;
  std::string name;
  std::string instanceValue;  // the instance's own value ("Instances_Info.xml")
  std::string typedDefault;   // type:=default, or whichever of the two is given
  std::string type;
};

// A generic of a component's model as a model card or parameter block gives it.
class ModelGeneric {
 public:
  ModelGeneric() = default;
  std::string name;            // as written in the file
  std::string defaultValue;    // "DefValue"
  std::string mappedValue;     // the entry's first child
  std::string attributeName;   // the entry's second child, upper-cased
  std::string attributeValue;  // the component's value of that attribute
};
