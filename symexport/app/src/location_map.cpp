// Variables from the process environment and the location-map files.
#include "app/location_map.h"

#include <boost/regex.hpp>
#include <fstream>

#include "cpp/environment.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "port/path.h"

// Replaces $NAME elements of paths with values from the process environment or from map files,
// where a "$NAME" line is followed by its value on the next line that is neither blank nor a
// comment. ExpandVariables takes a path apart and asks its source for each variable.
// CNvxEnvironment tries the environment first, then loads its maps on demand. The reader expands
// its own file name from the process environment alone, so loading a map cannot re-enter the
// look-up that caused it. A file that does not open adds nothing, and a repeated name takes the
// value read last.
CLocationMapReader::CLocationMapReader(const std::string& fileSpec, std::map<std::string, std::string>& target) {
  static const boost::regex blank(R"(^\s*$)");
  static const boost::regex comment(R"(^\s*#.*$)");
  static const boost::regex nameLine(R"(^\s*\$(\w+)\s*(\s.*)?$)");
  std::string expanded;
  cpp::ExpandVariables(fileSpec, nullptr, expanded);
  const std::string path = port::ResolvePath(cpp::ToNativePath(expanded));
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  std::string pending;
  while (cpp::ReadLine(in, line)) {
    if (boost::regex_match(line, blank) || boost::regex_match(line, comment)) continue;
    const std::string trimmed = cpp::Trim(line);
    if (pending.empty()) {
      boost::smatch m;
      if (boost::regex_match(trimmed, m, nameLine)) pending = m[1];
    } else {
      target[pending] = trimmed;
      pending.clear();
    }
  }
}

namespace cpp {

bool CCommonEnvironmentVars::GetVariable(const std::string& name, std::string& value) {
  return GetEnv(name, value);
}

bool CNvxEnvironment::GetVariable(const std::string& name, std::string& value) {
  if (GetEnv(name, value)) return true;
  LoadLocationMap();
  // The fallback works name by name: a variable missing from the explicit map may still come from
  // the configured or the standard one.
  for (const auto* map : {&explicit_, &configured_, &standard_}) {
    auto found = map->find(name);
    if (found != map->end()) {
      value = found->second;
      return true;
    }
  }
  return false;
}

void CNvxEnvironment::SetLocationMap(const std::string& directory) {
  directory_ = directory;
  configured_.clear();
  loadedConfigured_ = false;
}

// Returns one whole map, not a merge. With a single entry in explicit_, names held just by
// standard_ are absent here, though GetVariable finds them.
const std::map<std::string, std::string>& CNvxEnvironment::GetVariables() {
  LoadLocationMap();
  if (!explicit_.empty()) return explicit_;
  if (!configured_.empty()) return configured_;
  return standard_;
}

void CNvxEnvironment::LoadLocationMap() {
  if (!loadedConfigured_ && !directory_.empty()) {
    // Marked before reading, so a missing file is not tried again at every look-up; SetLocationMap
    // clears the mark.
    loadedConfigured_ = true;
    CLocationMapReader(ToNativePath(Path(directory_) / "nvx_location_map"), configured_);
  }
  if (!loadedStandard_) {
    loadedStandard_ = true;
    // A variable that is not set names no file: left as written, the name
    // would read a folder of that name under wherever the run started, and
    // without a home there is no user's file for the same reason.
    std::string unused;
    if (GetEnv("NVX_HOME", unused)) {
      CLocationMapReader("$NVX_HOME/shared/etc/nvx_location_map", standard_);
      // Later files overwrite earlier ones in standard_: this one beats shared/etc, and the user's
      // file below beats both.
      CLocationMapReader("$NVX_HOME/etc/nvx_location_map", standard_);
    }
    const std::string home = GetHomeDir();
    if (!home.empty()) CLocationMapReader((NormalizePath(home) / "nvx/nvx_location_map").string(), standard_);
    if (GetEnv("NVX_LOCATION_MAP", unused)) CLocationMapReader("$NVX_LOCATION_MAP", explicit_);
  }
}

std::unique_ptr<IEnvironmentVars> CreateNvxEnvironment(const std::string& directory) {
  return std::make_unique<CNvxEnvironment>(directory);
}

namespace {

// One path element through the source; false leaves it as written.
bool ExpandElement(IEnvironmentVars& source, const std::string& element, std::string& value) {
  // Takes the name up to the first dot and keeps the rest: with LIB set to parts, "$LIB.old"
  // becomes "parts.old".
  static const boost::regex withRest(R"(^\$([^\.^ ]+)([.].*)$)");
  static const boost::regex plain(R"(^\$(\w+)$)");
  static const boost::regex braced(R"(^\$\{(\w+)\}$)");
  boost::smatch m;
  std::string variable;
  if (boost::regex_match(element, m, withRest)) {
    if (!source.GetVariable(m[1], variable)) return false;
    value = variable + std::string(m[2]);
    return true;
  }
  if (boost::regex_match(element, m, plain) || boost::regex_match(element, m, braced)) {
    if (!source.GetVariable(m[1], variable)) return false;
    value = variable;
    return true;
  }
  return false;
}

}  // namespace

bool ExpandVariables(const std::string& path, IEnvironmentVars* source, std::string& result) {
  static CCommonEnvironmentVars processEnvironment;
  IEnvironmentVars& variables = source ? *source : processEnvironment;
  const Path normal = NormalizePath(path);
  Path expanded(normal.RootPath());
  for (const std::string& element : normal.Elements()) {
    std::string value;
    // An unknown variable stays as written and is no error. A value is put in as it is; a $NAME
    // inside it is not expanded again.
    expanded /= Path(ExpandElement(variables, element, value) ? value : element);
  }
  result = expanded.string();
  return true;
}

}  // namespace cpp
