// Reading the model-mapping XML files: loading, searching a level, project-
// relative file names and environment references in file names.
#include "spice/model_mapping.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <port/path.h>
#include <port/text.h>

namespace {

using port::Upper;

bool IsLevelNode(const xmlNode* node) {
  return node->type != XML_COMMENT_NODE && node->type != XML_PI_NODE;
}

xmlNode* FirstLevelNode(xmlNode* node) {
  while (node != nullptr && !IsLevelNode(node)) node = node->next;
  return node;
}

// Whether the document declares a general entity with text of its own, which
// every reading of an attribute or element that refers to it expands. An
// external entity is never read (nothing is fetched or loaded).
bool DeclaresEntities(const xmlDoc* document) {
  bool found = false;
  for (const xmlDtd* dtd : {document->intSubset, document->extSubset}) {
    if (dtd == nullptr || dtd->entities == nullptr) continue;
    xmlHashScan(
        static_cast<xmlHashTablePtr>(dtd->entities),
        [](void* payload, void* data, const xmlChar*) {
          if (static_cast<const xmlEntity*>(payload)->etype == XML_INTERNAL_GENERAL_ENTITY) *static_cast<bool*>(data) = true;
        },
        &found);
  }
  return found;
}

}  // namespace

void XmlDocumentDeleter::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

XmlDocument LoadXmlFile(const std::string& path) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });

  // The file is read by its size, so only a regular file will do: a folder has
  // nothing to read, a pipe would block and a device may never end.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return XmlDocument();
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > static_cast<std::uintmax_t>(INT_MAX)) return XmlDocument();
  std::ifstream in(path, std::ios::binary);
  if (!in) return XmlDocument();
  std::vector<char> buffer;
  try {
    buffer.resize(static_cast<std::size_t>(size));
  } catch (const std::exception&) {
    return XmlDocument();  // no memory for the buffer
  }
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.resize(static_cast<std::size_t>(in.gcount()));
  if (in.bad() || buffer.empty()) return XmlDocument();

  // No network, no DTD loading, no entity substitution: a mapping file cannot
  // make the netlister read or fetch anything else. Parse errors are reported
  // by the callers in their own words.
  const int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  XmlDocument document(
      xmlReadMemory(buffer.data(), static_cast<int>(buffer.size()), path.c_str(), nullptr, options));
  // Every reading of a text expands the entities it refers to: a small file
  // that uses a declared entity thousands of times would cost minutes and
  // much memory. Mapping files declare none, so a file that does is refused.
  if (document && DeclaresEntities(document.get())) {
    std::fprintf(stderr, "Error: %s declares entities in its document type declaration; it is not read.\n",
                 path.c_str());
    return XmlDocument();
  }
  return document;
}

xmlNode* XmlRootElement(const XmlDocument& document) {
  return document ? xmlDocGetRootElement(document.get()) : nullptr;
}

xmlNode* XmlFirstChild(const xmlNode* node) {
  return node == nullptr ? nullptr : FirstLevelNode(node->children);
}

xmlNode* XmlNextSibling(const xmlNode* node) {
  return node == nullptr ? nullptr : FirstLevelNode(node->next);
}

xmlNode* XmlChild(const xmlNode* node, int index) {
  xmlNode* child = XmlFirstChild(node);
  for (; child != nullptr && index > 0; --index) child = XmlNextSibling(child);
  return child;
}

bool IsXmlTextNode(const xmlNode* node) {
  return node != nullptr && node->name != nullptr &&
         port::IEquals(reinterpret_cast<const char*>(node->name), "text");
}

std::string XmlAttribute(const xmlNode* node, const char* name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return std::string();
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return std::string();
  std::string result(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return result;
}

std::string XmlContent(const xmlNode* node) {
  if (node == nullptr) return std::string();
  xmlChar* value = xmlNodeGetContent(node);
  if (value == nullptr) return std::string();
  std::string result(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return result;
}

xmlNode* FindXmlNodeByAttribute(xmlNode* first, const std::string& attributeName, const std::string& value) {
  for (xmlNode* node = FirstLevelNode(first); node != nullptr; node = XmlNextSibling(node)) {
    if (IsXmlTextNode(node)) continue;
    if (port::IEquals(XmlAttribute(node, attributeName.c_str()), value)) return node;
  }
  return nullptr;
}

xmlNode* FindXmlModelNode(xmlNode* first, const std::string& name1, const std::string& value1,
                          const std::string& name2, const std::string& value2, const std::string& name3,
                          const std::string& value3) {
  const std::string file = port::ToSlashes(value3);
  for (xmlNode* node = FirstLevelNode(first); node != nullptr; node = XmlNextSibling(node)) {
    if (IsXmlTextNode(node)) continue;
    std::string third = XmlAttribute(node, name3.c_str());
    if (XmlAttribute(node, "isSimwellCompiled") == "1") third.clear();
    if (port::IEquals(XmlAttribute(node, name1.c_str()), value1) &&
        port::IEquals(XmlAttribute(node, name2.c_str()), value2) &&
        port::IEquals(port::ToSlashes(third), file)) {
      return node;
    }
  }
  return nullptr;
}

void MakeProjectRelative(std::string& path) {
  std::string project;
  if (const char* env = std::getenv("CURRENT_PROJECT_PATH"); env != nullptr && *env != '\0') {
    project = env;
  } else {
    std::error_code error;
    project = std::filesystem::current_path(error).string();
  }
  project = port::ToSlashes(project);
  while (!project.empty() && project.back() == '/') project.pop_back();
  if (project.empty()) return;

  const std::string p = port::ToSlashes(path);
  if (p.size() < project.size() || Upper(p.substr(0, project.size())) != Upper(project)) return;
  // Only a whole folder name counts: /work/proj2/a.vhd does not lie under /work/proj.
  if (p.size() > project.size() && p[project.size()] != '/') return;
  path = "." + p.substr(project.size());
}

std::string ExpandEnvReferences(const std::string& text) {
  std::string done;
  std::string rest = text;
  for (std::size_t dollar = rest.find('$'); dollar != std::string::npos; dollar = rest.find('$')) {
    const std::string before = rest.substr(0, dollar);
    rest.erase(0, dollar);
    const std::size_t close = rest.find('}');
    if (close == std::string::npos) return text;
    std::string name;
    for (std::size_t i = 0; i <= close; ++i) {
      if (rest[i] != '$' && rest[i] != '{' && rest[i] != '}') name += rest[i];
    }
    rest.erase(0, close + 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    done += before + (value != nullptr ? std::string(value) : "%" + name + "%");
  }
  return done + rest;
}
