#pragma once
// The netlister settings file (-savefiles): what a later tool needs of a run,
// collected by three containers of the run and written as one small XML
// file at its end: the files written or found with their library, language
// and kind; the component and net labels the run changed; and the logical
// library names of precompiled libraries with their folders.
#include <map>
#include <ostream>
#include <string>

#include <kelmar/Kelmar.h>
#include <verinet/text_utils.h>

class CGenaratedFilesContainer {
 public:
  static CGenaratedFilesContainer& Instance();

  // Records a file (its '\' become '/'), keyed by path and library: a later
  // call with the same two replaces the record.
  void AddFile(const std::string& file, const std::string& library, const std::string& language,
               const std::string& kind);
  void SetLibrary(const std::string& library) { m_library = library; }
  void SetLanguage(const std::string& language) { m_language = language; }
  void SetDialect(const std::string& dialect) { m_dialect = dialect; }
  const std::map<std::string, SGeneratedModelFile>& GetFiles() const { return m_files; }

  // Writes the settings file of the run (through a temporary file renamed
  // over the target). False when it could not be written; `error` then says why.
  bool WriteSettingsFile(const std::string& path, std::string& error) const;

 private:
  std::string m_library;
  std::string m_language;
  std::string m_dialect;
  std::map<std::string, SGeneratedModelFile> m_files;  // path + library
};

namespace kelmar2hdl {

class CRenamedLabelsContainer {
 public:
  static CRenamedLabelsContainer& Instance();

  // The first label recorded for an index stays.
  void AddCompLabel(const Kelmar::Index& component, const std::string& label);
  void AddNetLabel(const Kelmar::Index& net, const std::string& label);
  // The entries, component labels re-keyed by their component's instance
  // index (through the run's UID manager; a component it cannot find is
  // left out), then the net labels.
  void Write(std::ostream& out) const;

 private:
  std::map<Kelmar::Index, std::string> m_compLabels;
  std::map<Kelmar::Index, std::string> m_netLabels;
};

// Logical library names of precompiled HDL libraries and their folders.
class CSMPvmapsContainer {
 public:
  static CSMPvmapsContainer& Instance();

  // The first folder recorded for a name stays.
  void AddVmap(const std::string& logical, const std::string& physical);
  void Write(std::ostream& out) const;

 private:
  std::map<std::string, std::string> m_vmaps;
};

}  // namespace kelmar2hdl

// A text for a double-quoted XML attribute value: '&', '<' and '"' as entity
// references, tab, line feed and carriage return as character references,
// other control characters and bytes that are no UTF-8 as '?'.
std::string EscapeXmlAttribute(const std::string& text);
