#pragma once
// Small path functions of the exporter: the folder of a path and a path made
// absolute against a base.
#include <string>

// The path without its last element ("" for a single element; "" also when
// that part is "_").
std::string GetPathDirectory(const std::string& path);
// GetPathDirectory of the normal form, as a native path.
std::string GetNativeDirectory(const std::string& path);
// A complete path as it is; else joined to the base when the base is a
// folder, otherwise to the base's folder.
std::string MakeAbsolutePath(const std::string& path, const std::string& base);
