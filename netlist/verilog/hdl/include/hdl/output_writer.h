#pragma once
// The output writer: collects the text of every module of the run and at its
// end writes one netlist file (the annotated modules beside it in files of
// their own) or, with -mf or -sephdl, one file per module in the output
// folder. Every file goes to a temporary file renamed over the target, so
// a failed run leaves no half-written netlist. Lines end with LF.
//
// Entry names become file names: they are made safe (port::SafeFileName)
// and unique ("v" put in front while the name is taken) by EntryName.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <verinet/log.h>

namespace kelmar2hdl {

struct ModuleFilePair {
  std::string name;
  std::string text;
  bool separate = false;  // a file of its own even in one-file mode
};

class CHDLOutputWriter {
 public:
  using ErrorCallback = std::function<std::string(const std::string&)>;

  CHDLOutputWriter(std::string outputPath, bool multiFile, std::string databasePath, ErrorCallback error,
                   const CNetlistLog& log);
  virtual ~CHDLOutputWriter();

  virtual std::string GetFileHeader() const = 0;
  virtual std::string GetPreamble() const = 0;
  virtual std::string GetFileExtension() const = 0;

  void AddModuleFile(const std::string& name, std::string text);
  void AddSeparateModuleFile(const std::string& name, const std::string& text);
  // The first entry of that name gets the text (none: nothing happens).
  void SetModuleFile(const std::string& name, const std::string& text);
  bool HasModuleFile(const std::string& name) const;
  const std::vector<ModuleFilePair>& GetEntries() const { return m_entries; }

  // The entry name for a module name: made a safe file name, then "v" put in
  // front while an entry has that name.
  std::string EntryName(const std::string& moduleName) const;

  // Writes the files. False when the output path cannot be used (nothing is
  // written then) or a file could not be written (the others are); the
  // reason has been reported.
  bool WriteOutputFiles();

  const std::string& GetOutputPath() const { return m_outputPath; }
  const std::string& GetDatabasePath() const { return m_databasePath; }

 private:
  bool CheckTarget();
  void Report(const std::string& text);
  // One result file of the texts in order.
  bool WriteFile(const std::string& path, const std::vector<std::string_view>& parts);

  std::string m_outputPath;
  std::string m_databasePath;
  ErrorCallback m_error;
  CNetlistLog m_log;
  bool m_multiFile;
  std::vector<ModuleFilePair> m_entries;
  std::unordered_set<std::string> m_names;
};

}  // namespace kelmar2hdl

namespace verinet {

class CVerilogOutputWriter : public kelmar2hdl::CHDLOutputWriter {
 public:
  CVerilogOutputWriter(std::string outputPath, bool multiFile, std::string databasePath, ErrorCallback error,
                       const CNetlistLog& log, std::string timescale);

  // "// File : ", "// Kelmar : ", "// By   : " lines, "// Verilog Netlist
  // file" and an empty line.
  std::string GetFileHeader() const override;
  // "`timescale <timescale>" and an empty line.
  std::string GetPreamble() const override;
  std::string GetFileExtension() const override { return "v"; }

 private:
  std::string m_timescale;
};

}  // namespace verinet
