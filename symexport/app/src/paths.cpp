// The folder of a path, and paths made absolute against a base.
#include "app/paths.h"

#include "cpp/files.h"
#include "cpp/path.h"

// Cuts folders off paths and joins relative paths to a base. MakeAbsolutePath asks the file system
// about the base, so one that does not exist is treated as a file and loses its last element.
std::string GetPathDirectory(const std::string& path) {
  const std::string parent = cpp::Path(path).ParentPath().string();
  return parent == "_" ? std::string() : parent;
}

std::string GetNativeDirectory(const std::string& path) {
  return cpp::ToNativePath(GetPathDirectory(cpp::NormalizePath(path).string()));
}

std::string MakeAbsolutePath(const std::string& path, const std::string& base) {
  if (cpp::IsCompletePath(path)) return path;
  if (cpp::DirectoryExists(base)) return (cpp::Path(base) / cpp::Path(path)).string();
  return (cpp::Path(GetPathDirectory(base)) / cpp::Path(path)).string();
}
