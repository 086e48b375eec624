#pragma once
// The parts-database file written beside exported symbols, and the start of
// the parts library tool on it.
#include <string>
#include <vector>

#include "edif/document.h"

// Writes the file of the document's symbols, then runs the tool when one is
// named with parts libraries or an lmc file. False on any failure (reported
// on standard error).
bool WritePartsFile(const edif::CEdifDocument& document, const std::string& projectPath,
                    const std::string& outputPath, bool swapGroups, bool singleGroup, const std::string& toolPath,
                    const std::string& lmcPath, const std::string& toolPartition,
                    const std::vector<std::string>& pdbList, const std::string& numberOverride,
                    const std::string& nameOverride, int sourceKind, const std::string& partitionName,
                    const std::string& fallbackPartitionName, bool formatPinNames);
