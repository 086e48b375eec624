#pragma once
// The reading rules of the model-mapping files as verinet applies them: the
// keys of a component, the choice of its Models file, and per run one
// document cache (each file parsed once, whether a file exists asked once
// per path), one index per searched sibling list (lower-cased Name to the
// first element) and the set of warnings printed. Internal ids of components
// come from the shared `modellookup` (modelmap/model_lookup.h).
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <kelmar/Kelmar.h>
#include <libxml/tree.h>
#include <spice/model_mapping.h>

namespace mapping {

// The keys of a component (attribute queries of any kind; absent: "").
struct ComponentKeys {
  std::string partNumber;  // "Part Number"
  std::string library;     // of "VHDL Model" [library.]entity[(arch)]; "work" when empty
  std::string entity;
  std::string modelFile;   // "VHDL File"
  std::string symbolKey;   // "partition:name", or the name without a partition
  std::string plainName;   // the name alone (the retry of the symbol search)
};
ComponentKeys KeysOf(const Kelmar::ContainerT<Kelmar::IComp>& component);

// The Models file a component names ("Simulation Mapping", else
// "$$NotCommonProperty_Simulation Mapping", with ${NAME} expanded), or ""
// when it names none (the default file then serves).
std::string NamedModelsFile(const Kelmar::ContainerT<Kelmar::IComp>& component);

inline constexpr const char* kDefaultModelsFile = "sym/Models_Info.xml";
inline constexpr const char* kInstancesFile = "sym\\Instances_Info.xml";

// The documents of one run.
class Documents {
 public:
  // Whether the file exists (asked once per path; '\' and case as
  // docs/porting.md says).
  bool Exists(const std::string& path);
  // The root element of the file's document, parsed the first time; null
  // when the file is missing or has no root element.
  xmlNode* Root(const std::string& path);
  // The first element of the sibling list from `first` on whose Name equals
  // `name` without regard to case (text nodes skipped), through an index
  // built the first time the list is searched.
  xmlNode* FindByName(xmlNode* first, const std::string& name);
  // True the first time a text is offered.
  bool FirstTime(const std::string& warning) { return m_warnings.insert(warning).second; }

 private:
  struct File {
    bool exists = false;
    bool parsed = false;
    XmlDocument document;
  };
  File& Of(const std::string& path);

  std::unordered_map<std::string, File> m_files;
  std::array<std::pair<std::string, File*>, 4> m_recent{};  // the files asked for last, latest first
  std::unordered_map<const xmlNode*, std::unordered_map<std::string, xmlNode*>> m_indexes;
  std::unordered_set<std::string> m_warnings;
};

// The run's documents.
Documents& RunDocuments();

}  // namespace mapping
