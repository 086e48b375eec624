#pragma once
// Finding and opening the netlister's own settings file along the work
// directories: the current folder first, then each folder of WDIR (';'-separated).
#include <cstdio>
#include <optional>
#include <string>

// The path of `name` in the first folder that holds it as a file, or nothing.
std::optional<std::string> FindWorkFile(const std::string& name);

// Opens a file found by FindWorkFile; null when it cannot be opened.
std::FILE* OpenWorkFile(const std::string& path, const char* mode);
void CloseWorkFile(std::FILE* file);
