#pragma once
// Variables of paths in the schematic product's settings: a variable is taken
// from the process environment, else from the location maps, files named
// "nvx_location_map" of two lines per entry (a name line "$NAME" and a value
// line) that the installation ($NVX_HOME/shared/etc, $NVX_HOME/etc), the
// user (~/nvx), a project folder and $NVX_LOCATION_MAP may hold. Unknown
// variables, missing files and names without values are silent.
#include <map>
#include <memory>
#include <string>

namespace cpp {

class IEnvironmentVars {
 public:
  virtual ~IEnvironmentVars() = default;
  // False (value untouched) when the variable is not known.
  virtual bool GetVariable(const std::string& name, std::string& value) = 0;
  // The folder whose location map a lookup reads next (read anew).
  virtual void SetLocationMap(const std::string& directory) = 0;
  // The map entries of the first non-empty map of: explicit, configured, standard.
  virtual const std::map<std::string, std::string>& GetVariables() = 0;
};

// The process environment alone.
class CCommonEnvironmentVars : public IEnvironmentVars {
 public:
  bool GetVariable(const std::string& name, std::string& value) override;
  void SetLocationMap(const std::string&) override {}
  const std::map<std::string, std::string>& GetVariables() override { return empty_; }

 private:
  std::map<std::string, std::string> empty_;
};

// The process environment, then the map of $NVX_LOCATION_MAP, the map of the
// configured folder, and the installation and home maps. Files are read on
// the first lookup and never again (the configured one again after SetLocationMap).
class CNvxEnvironment : public IEnvironmentVars {
 public:
  explicit CNvxEnvironment(std::string directory) : directory_(std::move(directory)) {}
  bool GetVariable(const std::string& name, std::string& value) override;
  void SetLocationMap(const std::string& directory) override;
  const std::map<std::string, std::string>& GetVariables() override;
  void LoadLocationMap();

 private:
  std::string directory_;
  bool loadedConfigured_ = false;
  std::map<std::string, std::string> configured_;
  bool loadedStandard_ = false;
  std::map<std::string, std::string> explicit_;
  std::map<std::string, std::string> standard_;
};

std::unique_ptr<IEnvironmentVars> CreateNvxEnvironment(const std::string& directory);

// The path with each element "$NAME", "${NAME}" or "$NAME.rest" replaced by
// the variable's value (through `source`, the process environment when null);
// unknown variables stay as written. Always true.
bool ExpandVariables(const std::string& path, IEnvironmentVars* source, std::string& result);

}  // namespace cpp

// Reads one location-map file (its name expanded from the process
// environment; looked up as written, then without regard to case) into a map.
class CLocationMapReader {
 public:
  CLocationMapReader(const std::string& fileSpec, std::map<std::string, std::string>& target);
};
