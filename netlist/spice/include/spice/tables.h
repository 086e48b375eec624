#pragma once
// The program-wide tables of the netlister. They live for one netlister run:
// the driver empties them at the start of every RunSpiceNetlister call, because
// the dialog front end runs the driver several times in one process.
// Filled and read by the block and net records; defined in tables.cpp.
#include <map>
#include <string>

// Net label -> label of the net that a shunted net is merged into.
extern std::map<std::string, std::string> shuntAliases;
// Global net label -> node name, fixed by the first block that meets the net.
extern std::map<std::string, std::string> globalNodes;
// Raw block name + "/" + lower-case node name -> the net's unique name.
extern std::map<std::string, std::string> nodeNetNames;

// Empties the three tables.
void ClearNetlisterTables();
