#pragma once
// Where a run's design and output are: the project file's values, the output
// path (in generic form, '/' separators) with its folders, the log file, the
// usage on request and the required options; and the run's pin-type table
// loaded from the file of -pincomp.
#include <memory>
#include <string>
#include <unordered_map>

#include <dossette/CDossette.h>

#include "verinet/log.h"
#include "verinet/options.h"

// The folder of the output when neither -out nor the project names one.
inline constexpr const char* kDefaultOutputFolder = "genhdl";

// Settles -kelmarPath, -kelmarSnapshot and -out from the project file and the
// options, creates the output folders and the log file, prints the usage
// (no arguments, -help) and checks the required options and project keys.
// False when the run stops here; the messages are printed already.
bool ReadProjectValues(int argc, const KELMARToolsUtils::CCmdLineParser& parser, SNetlistOptions& options,
                       CNetlistLog& log, std::unique_ptr<pfwrp::CDossette>& project);

// The log file: -log's value; with -project and no -log, "verinet.log" in the
// output folder (-mf) or the output file with ".log"; otherwise none ("").
// Creates the folders the path needs.
std::string GetLogFilePath(bool logGiven, bool projectGiven, const std::string& out, const std::string& log);

// Component key ("partition:definition") to port type number.
class CPinTypeTable {
 public:
  // Adds the directions of a pin-type component file (a file without any
  // adds none); false, nothing added and `problem` saying why, when the file
  // cannot be read.
  bool LoadPinComponentFile(const std::string& path, std::string& problem);
  bool IsEmpty() const { return m_types.empty(); }
  // The port type of the key, or 0 when the table has none.
  int Find(const std::string& key) const;

 private:
  std::unordered_map<std::string, int> m_types;
};

// The pin-type table of the run.
CPinTypeTable& GetPinTypeTable();
