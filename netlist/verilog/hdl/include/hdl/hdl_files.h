#pragma once
// Components that stand for HDL models: the attributes the HDL design
// environment writes (target library, top-level unit, coded file records)
// and the plain model attributes ("VHDL Model" or "Verilog Model" with a
// file attribute). ReadHDLFileAttributes sets the instance's library and
// model name and registers the model files for the settings file.
//
// The three small grammars accept exactly the texts the attributes use, on
// plain characters, without skipping blanks.
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "hdl/module.h"

namespace NHdl {

class CWelrunKelmarFileSupport {
 public:
  struct SProperty {
    std::string name;
    std::string value;
  };
  struct SNode {
    enum EType { kUnknown, kNumbered };
    EType type = kUnknown;
    int number = 0;
    std::string name;
  };
  struct SLibraryUnit {
    std::string name;
    std::string secondName;
    int number = -1;
  };

  std::string path;
  std::string state;
  int coordinate = 0;
  std::vector<SProperty> properties;
  std::vector<SNode> nodes;
  std::vector<SLibraryUnit> libraryUnits;
  int index = 0;
  std::string version;

  // Fills `record` from one coded record "$key=value|$key=value..."; true
  // only when the whole text matched.
  static bool Parse(const std::string& text, CWelrunKelmarFileSupport& record);
  // The value of the first property named exactly `name`, or "".
  static std::string GetPropertyValue(const CWelrunKelmarFileSupport& record, const std::string& name);
};

}  // namespace NHdl

// name ["(" name ")"], a name being a basic identifier or an extended one
// between backslashes (kept with them). The names are assigned as they are
// matched; true only when the whole text matched.
bool ParseTopLevelName(const std::string& text, std::string& first, std::string& second);

// The runs of non-separator characters; the list ends where a separator
// begins the text or follows another separator.
std::vector<std::string> SplitAtSeparators(const std::string& text, const std::string& separators);

// Reads the HDL attributes of the component into the instance; `entity`
// receives the model's entity when the attributes name one. True when a
// model file was registered (the instance is then marked as having one).
bool ReadHDLFileAttributes(const Kelmar::ContainerT<Kelmar::IComp>& component, kelmar2hdl::CHDLModule& instance,
                           std::string& entity);
