#pragma once
// Synthetic schematic projects in the ASCII format, for tests and benchmarks:
// one sheet of a given number of objects and the symbols it places, every
// record in the form and order the saver writes.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace gensheet {

// The sheet: a cycle of instances (label, attribute, unconnected and
// connected pins), nets (Q line, joints, a labelled bus and net segment
// with an attribute), boxes with a graph style and texts with two variants
// and a font style; `objects` of them in all.
std::string MakeSheet(std::size_t objects);

// The symbols the sheet places, as (file name, text): "gen_and2.1", "gen_buf.1".
std::vector<std::pair<std::string, std::string>> MakeSymbols();

// The wir file of the sheet (an I line per instance) and a PCB data file
// with a component entry per instance and a pin entry per instance pin.
std::string MakeWirFile(std::size_t objects);
std::string MakePcbDataFile(std::size_t objects);

// Writes <folder>/sch/gen.1 and the symbols to <folder>/sym, with `pcbData`
// also <folder>/wir/gen.1 and <folder>/pcb/gen.oat; false with the reason in
// `error` when a file cannot be written.
bool WriteProject(const std::string& folder, std::size_t objects, std::string& error, bool pcbData = false);

}  // namespace gensheet
