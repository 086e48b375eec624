#pragma once
// The parts library tool: an outside program that reads a parts-database
// file (-i) into a parts database (-o), started with an argument vector
// {tool, "-l", log, "-p", project, "-i", input, "-o", pdb, "-r"} (and
// "-c", lmc in the lmc form), each path one argument as it stands. The tool's
// log goes to a new temporary file that is echoed on standard output and
// removed afterwards. Exit status 0 is success.
#include <string>

// One run into the parts database `pdbPath` (relative paths are taken under
// the project; its folder is created when missing).
bool RunPartsTool(const std::string& projectPath, const std::string& inputPath, const std::string& toolPath,
                  const std::string& pdbPath);
// One run into <lmc folder>/PartsDBLibs/<partition>.pdb, which must exist, as
// must the lmc file (false without a message otherwise).
bool RunPartsToolWithLmc(const std::string& projectPath, const std::string& inputPath, const std::string& toolPath,
                         const std::string& lmcPath, const std::string& partition);
// Every line of the file on standard output; nothing when it cannot be read.
void EchoToolLog(const std::string& path);
