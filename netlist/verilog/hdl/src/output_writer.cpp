// Writing the netlist files of a run.
#include "hdl/output_writer.h"

#include <port/path.h>
#include <port/textfile.h>
#include <verinet/program.h>
#include <verinet/text_utils.h>

#include "hdl/settings_file.h"

namespace kelmar2hdl {

CHDLOutputWriter::CHDLOutputWriter(std::string outputPath, bool multiFile, std::string databasePath,
                                   ErrorCallback error, const CNetlistLog& log)
    : m_outputPath(std::move(outputPath)),
      m_databasePath(std::move(databasePath)),
      m_error(std::move(error)),
      m_log(log),
      m_multiFile(multiFile) {}

CHDLOutputWriter::~CHDLOutputWriter() = default;

void CHDLOutputWriter::AddModuleFile(const std::string& name, std::string text) {
  m_entries.push_back(ModuleFilePair{name, std::move(text), false});
  m_names.insert(name);
}

void CHDLOutputWriter::AddSeparateModuleFile(const std::string& name, const std::string& text) {
  m_entries.push_back(ModuleFilePair{name, text, true});
  m_names.insert(name);
}

void CHDLOutputWriter::SetModuleFile(const std::string& name, const std::string& text) {
  if (!HasModuleFile(name)) return;
  for (ModuleFilePair& entry : m_entries) {
    if (entry.name == name) {
      entry.text = text;
      return;
    }
  }
}

bool CHDLOutputWriter::HasModuleFile(const std::string& name) const { return m_names.count(name) != 0; }

std::string CHDLOutputWriter::EntryName(const std::string& moduleName) const {
  std::string name = port::SafeFileName(moduleName);
  while (HasModuleFile(name)) name.insert(0, "v");
  return name;
}

void CHDLOutputWriter::Report(const std::string& text) { m_log.Print(m_error ? m_error(text) : text); }

bool CHDLOutputWriter::CheckTarget() {
  const std::string& path = m_outputPath;
  if (m_multiFile) {
    if (PathExists(path) && !IsDirectory(path)) {
      Report("cannot create output folder " + path + " because a file with the same name already exists");
      return false;
    }
    if (!PathExists(path)) CreateDirectories(path);
    if (path.empty() || !IsDirectory(path)) {
      Report("cannot create output folder " + path);
      return false;
    }
    return true;
  }
  if (path.empty()) {
    Report("cannot create output file because no output path is given (-out)");
    return false;
  }
  if (PathExists(path) && IsDirectory(path)) {
    Report("cannot create output file " + path + " because a folder with the same name already exists");
    return false;
  }
  return true;
}

// One result file, through a temporary file. False (reported) when it could
// not be created or written.
bool CHDLOutputWriter::WriteFile(const std::string& path, const std::vector<std::string_view>& parts) {
  port::AtomicFile file(path);
  if (!file.IsOpen()) {
    m_log.Info("Cannot open " + path + "\n");
    return false;
  }
  m_log.Info("Writing " + path + "\n");
  for (const std::string_view part : parts) file.Write(part);
  if (file.Commit()) return true;
  Report("cannot write " + path + ": " + file.Error());
  return false;
}

bool CHDLOutputWriter::WriteOutputFiles() {
  if (!CheckTarget()) return false;
  bool written = true;
  const std::string header = GetFileHeader();
  const std::string preamble = GetPreamble();
  // The one netlist file is written from the entries' texts as they lie.
  std::vector<std::string_view> netlist;
  if (!m_multiFile) netlist.push_back(header);
  const std::string folder = m_multiFile ? m_outputPath : DirectoryOf(m_outputPath);
  for (const ModuleFilePair& entry : m_entries) {
    if (!m_multiFile && !entry.separate) {
      netlist.push_back(preamble);
      netlist.push_back(entry.text);
      continue;
    }
    const std::string file = CombinePath(folder, entry.name + "." + GetFileExtension());
    CGenaratedFilesContainer::Instance().AddFile(file, "", "", "Exported");
    if (!WriteFile(file, {header, preamble, entry.text})) written = false;
  }
  if (!m_multiFile) {
    CGenaratedFilesContainer::Instance().AddFile(m_outputPath, "", "", "Exported");
    if (!WriteFile(m_outputPath, netlist)) written = false;
  }
  return written;
}

}  // namespace kelmar2hdl

namespace verinet {

CVerilogOutputWriter::CVerilogOutputWriter(std::string outputPath, bool multiFile, std::string databasePath,
                                           ErrorCallback error, const CNetlistLog& log, std::string timescale)
    : CHDLOutputWriter(std::move(outputPath), multiFile, std::move(databasePath), std::move(error), log),
      m_timescale(std::move(timescale)) {}

std::string CVerilogOutputWriter::GetFileHeader() const {
  return "// File : " + GetOutputPath() + "\n// Kelmar : " + GetDatabasePath() + "\n// By   : " + kTitle +
         ". Version " + kVersion + " " + kBuild + "\n// Verilog Netlist file\n\n";
}

std::string CVerilogOutputWriter::GetPreamble() const { return "`timescale " + m_timescale + "\n\n"; }

}  // namespace verinet
