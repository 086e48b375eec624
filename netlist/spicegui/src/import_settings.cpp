// Settings files, relative paths and the design list.
#include "spicegui/import_settings.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <kelmar/Kelmar.h>
#include <ob/obpath.h>
#include <ob/oburl.h>
#include <ob/obwdir.h>
#include <port/path.h>
#include <port/text.h>

namespace wirebench {

namespace fs = std::filesystem;

// Reads settings files into a single line of text, finds the path an import starts from, shortens
// paths below the current folder, and lists the designs of a project database. Failures come back
// as values: a flag in the read result, the unchanged path, or an error text beside the list. Line
// breaks and tabs become blanks, so "-f\r\n-x" turns into "-f -x".
std::string SettingsTextFromBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;  // CR LF is one break
    text += (c == '\r' || c == '\n' || c == '\t' || c == '\v') ? ' ' : c;
  }
  return text;
}

SettingsFileRead ReadSettingsFile(const std::string& path) {
  SettingsFileRead read;
  const std::string name = port::ToSlashes(path);
  std::FILE* stream = URL_Fopen(name.c_str(), "rb");
  if (stream == nullptr) return read;
  read.opened = true;
  // One byte more than the limit, so that a file of exactly the limit can be told from a longer
  // one.
  char buffer[kSettingsFileLimit + 1];
  const std::size_t size = URL_Fread(buffer, 1, sizeof buffer, stream);
  URL_Fclose(stream);
  read.truncated = size > kSettingsFileLimit;
  // The extra byte only proves truncation and is never part of the text.
  read.text = SettingsTextFromBytes(std::string_view(buffer, std::min(size, kSettingsFileLimit)));
  return read;
}

std::string SettingsStartPath(const std::string& lastImported) {
  // The last imported file takes precedence; the work folders are searched only without one.
  if (!lastImported.empty()) return lastImported;
  char found[OB_PATH_BUF] = {};
  obWdirReset();  // the work folders as WDIR names them now
  if (obWdirFindFile("wirebench.ini", found) == 0) return found;
  return {};
}

std::string MakeRelativeToCurrentDir(const std::string& file) {
  std::error_code failure;
  const fs::path current = fs::current_path(failure);
  if (failure) return file;
  // Dots are folded by text alone, so symbolic links are not resolved.
  const fs::path full = fs::absolute(fs::path(port::ToSlashes(file)), failure).lexically_normal();
  if (failure) return file;
  // Element by element, with case: only a path below the current folder.
  auto at = full.begin();
  // With the current folder /work/a, "/work/a/x/s.ini" becomes "x/s.ini", while "/work/ab/s.ini"
  // stays absolute because whole elements are compared.
  for (const fs::path& element : current) {
    if (at == full.end() || *at != element) return full.string();
    ++at;
  }
  if (at == full.end()) return full.string();  // the current folder itself
  fs::path relative;
  for (; at != full.end(); ++at) relative /= *at;
  return relative.string();
}

std::vector<std::string> ListDesigns(const std::string& folder, std::string& error) {
  std::vector<std::string> designs;
  std::error_code failure;
  fs::path database;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
    if (entry.is_directory(failure) && port::IEquals(entry.path().filename().string(), "database")) {
      database = entry.path();
      break;
    }
  }
  // A folder without a database gives an empty list and leaves the error text untouched.
  if (database.empty()) return designs;

  Kelmar::ProjectData project;
  project.databasePath = database.string();
  project.toolName = "Fenlow";
  project.writeAccess = false;
  Kelmar::CDBPI cdb;
  Kelmar::Result result = cdb.OpenCDB(project);
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  // Each step runs only if the one before succeeded, so the result at the end describes the first
  // failure.
  if (result) result = cdb.GetSnapshotByName("SkD", snapshot);
  Kelmar::ListT<Kelmar::BlockInfo> blocks;
  if (result) result = snapshot->GetListBlocks(blocks);
  if (result) {
    for (const Kelmar::BlockInfo& block : blocks) designs.push_back(block.GetName().str() + ".1");
  } else {
    error = result.GetDescription(false).str();
  }
  if (cdb.IsOpenCDB()) cdb.CloseCDB();
  // Case is ignored first and decides only between names that are otherwise equal, which keeps the
  // order fixed: "Amp.1" comes before "amp.1", and both before "Bias.1".
  std::sort(designs.begin(), designs.end(), [](const std::string& a, const std::string& b) {
    const std::string lowerA = port::Lower(a), lowerB = port::Lower(b);
    return lowerA != lowerB ? lowerA < lowerB : a < b;
  });
  return designs;
}

}  // namespace wirebench
