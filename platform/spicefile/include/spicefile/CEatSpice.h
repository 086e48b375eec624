#pragma once
// CEatSpice: reads SPICE files (netlists, model and library files) far enough
// to know their subcircuits: the name and ports of every .SUBCKT definition
// and the subcircuits that its X lines call.
//
// Lines: '*' at the front makes a comment line; ';' starts a comment that runs
// to the line end; a line beginning with '+' continues the line before it
// (comment lines between the two are passed over). Names of subcircuits are
// looked up ignoring case. Nested definitions are allowed; the calls inside a
// nested definition belong to it, not to the definition around it.
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CSubckt {
  std::string name;                 // as written in the .SUBCKT line
  std::vector<std::string> ports;   // node names, in order
  // Subcircuit calls: instance name (the X line's first word) -> name of the
  // subcircuit called, as written. Ordered by instance name.
  std::map<std::string, std::string> calls;
  std::string file;                 // the file that defines it
  int line = 0;                     // line number of its .SUBCKT line there
};

class CEatSpice {
 public:
  CEatSpice() = default;
  ~CEatSpice() = default;
  CEatSpice(const CEatSpice&) = delete;
  CEatSpice& operator=(const CEatSpice&) = delete;

  // Reads one file and adds its subcircuits to those read before. `flags` is
  // reserved (pass 0). False when the file cannot be opened or is no regular
  // file (a FIFO, a device, a folder: none is read). A later
  // definition of a name already read replaces the earlier one.
  bool EatFile(const std::string& path, int flags);
  // Reads SPICE text given in memory; `origin` names it in the records.
  void EatText(const std::string& text, const std::string& origin);

  // The subcircuit of that name (ignoring case) among the files read, or null.
  const CSubckt* FindSubcktByName(const std::string& name) const;
  // Every subcircuit read, keyed by lower-case name.
  const std::map<std::string, std::unique_ptr<CSubckt>>& Subckts() const { return subckts_; }

  // The name of the subcircuit called by an X line's words (first word the
  // instance name): the last word before "PARAMS:" that is neither a
  // parameter assignment nor a parenthesis; empty when there is none.
  static std::string CalledSubcktName(const std::vector<std::string>& words);
  // A logical line split into words at blanks, tabs, commas and parentheses
  // (parentheses are dropped); "a = b" is taken together as one word "a=b".
  static std::vector<std::string> SplitWords(const std::string& line);

 private:
  void EatLogicalLine(const std::string& line, int lineNumber, const std::string& origin);

  std::map<std::string, std::unique_ptr<CSubckt>> subckts_;
  std::vector<std::unique_ptr<CSubckt>> open_;  // definitions being read, innermost last
};
