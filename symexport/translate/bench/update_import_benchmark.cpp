// The update import of generated projects of one sheet of 10,000 and
// 100,000 objects (loaded outside the timed part) into an empty document;
// the time per object should not grow with the sheet.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "sk/project.h"
#include "synthetic_sheet.h"
#include "translate/importer.h"

namespace {

namespace fs = std::filesystem;

// Times the update import apart from its preparation. A generated project is written to a
// temporary folder and loaded, and the wir index is built from that same folder, all before the
// timed loop. Each pass then imports the loaded project into a new document.
struct LoadedProject {
  std::string folder;
  sk::CDoc doc;
};

const LoadedProject& Project(std::size_t objects) {
  // The benchmark library may call a function several times to settle its iteration count, so each
  // size is generated once and kept until the program ends.
  static std::map<std::size_t, std::unique_ptr<LoadedProject>> projects;
  auto found = projects.find(objects);
  if (found != projects.end()) return *found->second;
  auto project = std::make_unique<LoadedProject>();
  project->folder = (fs::temp_directory_path() / ("skedra_update_import_" + std::to_string(objects))).string();
  // The folder name depends only on the size, so an earlier run may have left files there.
  fs::remove_all(project->folder);
  std::string error;
  if (!gensheet::WriteProject(project->folder, objects, error) ||
      !sk::LoadProject(project->folder, 0, project->doc, error, true))
    throw std::runtime_error(error);
  return *projects.emplace(objects, std::move(project)).first->second;
}

void BM_UpdateImport(benchmark::State& state) {
  const std::size_t objects = static_cast<std::size_t>(state.range(0));
  const LoadedProject& project = Project(objects);
  const sk::CWirIndex wir(project.folder, "");
  for (auto _ : state) {
    // Created inside the loop so that no import meets the results of the one before; its setup and
    // destruction are timed too.
    edif::CEdifDocument document;
    document.InitializeEmpty("FONT_0");
    sk::ImportSchematicForUpdate(wir, document, project.doc, "gen", {}, "");
    benchmark::DoNotOptimize(document.beginLib());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects));
}
BENCHMARK(BM_UpdateImport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
