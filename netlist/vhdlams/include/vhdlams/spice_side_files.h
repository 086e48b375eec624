#pragma once
// The files the netlister hands to simwire, and the start of simwire.
//
// Every run writes the SPICE header from the SPICE sections of
// "sknetlister.ini" (Monte Carlo distributions, library lines, header lines)
// into a temporary file of its own in the current folder, keeps it open for
// reading and removes its name at once: nothing of it stays behind, whatever
// ends the run, and no name in the folder is looked at. simwire gets it as
// its descriptor 3, named "/dev/fd/3" on its command line, so that the
// netlist's Options line is the same in every run. In base mode (-noend) it also
// writes the sources file genhdl/<design>/<design>_sources.spi once and then
// takes the [BaseSource] entries out of the ini file. With -spice the run
// starts simwire with an argument vector made from its own switches.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/textfile.h"
#include "port/unique_fd.h"

namespace profile {
class IniFile;
}

namespace vhdlams {

struct NetlisterOptions;

// What the SPICE side files gave the run. It owns the header: an open
// descriptor of a file that has no name any more.
struct SpiceSideFiles {
  // The descriptor simwire reads the header from, and its name there.
  static constexpr int kHeaderDescriptor = 3;
  static constexpr const char* kHeaderName = "/dev/fd/3";

  port::UniqueFd header;          // the header, open for reading; not open when there is none
  bool headerForSimwire = false;  // simwire gets the header file with -g
  bool headerFailed = false;      // a header was due but could not be written
  bool iniChanged = false;        // [BaseSource] was taken out of the ini file

  // The header file's name on simwire's command line ("" when none was written).
  std::string HeaderFile() const { return header.IsOpen() ? kHeaderName : std::string(); }
};

// Writes the header file (and in base mode the sources file), adds every
// library entry to `spiceLibraries`. The ini file is rewritten when the
// sources were taken out of it; the caller reads it again then.
SpiceSideFiles WriteSpiceSideFiles(std::string_view designName, bool baseMode, const profile::IniFile& ini,
                                   const std::string& iniPath, std::vector<std::string>& spiceLibraries);

// The section names of a SPICE library file: the rest of every line that
// starts with ".lib", lower-cased (" tt" of ".LIB TT"). False when none was
// found or the file cannot be read; only a regular file is read, and
// `problem` (when given) says why a file could not be read.
bool CollectLibSections(const std::string& path, std::vector<std::string>& names, std::string* problem = nullptr);

// Rewrites the ini file without the entries of [BaseSource] (the section line,
// empty lines and comment lines stay). False when the file could not be read
// or written (it is then unchanged).
bool ClearBaseSourceSection(const std::string& iniPath);

// simwire's argument vector: the program, "-_" and the base-mode letter, the
// netlist extension in base mode, "-h", the switches passed on, the header
// file, the design and "-j<path>" when -path was given. `configFile` is the
// "wirebench.cfg" found along the work folders (empty: none).
std::vector<std::string> SimwireArguments(const NetlisterOptions& options, const std::string& program,
                                          const std::string& configFile, const SpiceSideFiles& sideFiles);

// The words as one line for a shell: words holding blanks, quotes or shell
// characters are written in single quotes.
std::string CommandLineText(const std::vector<std::string>& words);

// $KRN_HOME/$KRN_LB/$KRN_PLATFORM/bin/simwire when it is there, else the
// simwire in the folder of the running program.
std::string SimwireProgram();

// Starts simwire and waits for it; the exit code of the run. A header that
// was due but could not be written fails the run before simwire starts: a
// netlist without it would simulate otherwise.
int RunSimwire(const NetlisterOptions& options, const SpiceSideFiles& sideFiles);

}  // namespace vhdlams
