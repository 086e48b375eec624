#pragma once
// A component's simulation model from the model-mapping files
// ("sym/Models_Info.xml", or the file its "Simulation Mapping" names, and
// "sym/Instances_Info.xml"): its pin-to-port map, its generics and its model
// name, as plain records; precompiled HDL libraries are recorded for the
// settings file. The files are read through the shared model-mapping reader
// (library `modelmap`) and the internal ids of `modellookup`; this module
// keeps one document cache, one sibling index and one warning set per run.
//
// Also: the classification of a component's HDL attributes and the split of
// a "library.entity(architecture)" model name.
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>
#include <libxml/tree.h>

#include "hdl/model_records.h"

// Whether "sym/Models_Info.xml" exists (asked once per run).
bool ModelsInfoFileExists();

// The Models file's generics of the component; fills its assigned pins and
// the model's name (the entity, set once the symbol element is found).
std::vector<ModelGenericRecord> ReadSimulationMapping(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                                      std::vector<ModelPortRecord>& ports, std::string& modelName);
// The Instances file's generics of the component (at the symbol level: of
// the symbol element's first instance); defaults from the Models file that
// the last ReadSimulationMapping read.
std::vector<ModelGenericRecord> ReadInstancesInfo(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                                  bool symbolLevel, const std::string& unused, std::string& modelName);
ComponentModel GetComponentModel(const Kelmar::ContainerT<Kelmar::IComp>& component);

// A model element whose isSimwellCompiled is a number other than 0 and whose
// LibraryPath is not empty records (Library, LibraryPath) for the settings file.
bool RegisterCompiledLibrary(const xmlNode* model);

// The instance key of the Instances file: the internal ids of the component
// and of the block instances above it, from the top, joined by '\'.
std::string ComponentInstancePath(const Kelmar::ContainerT<Kelmar::IComp>& component);

bool HasTopLevelAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, Kelmar::EAttributeType type);
bool HasModelAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, Kelmar::EAttributeType type);
// 0: none of "VHDL Model", "Verilog Model", "$$Internal_702 HDL Top Level";
// 1: the top-level attribute decides; 2: a model attribute decides.
int ClassifyHdlComponent(const Kelmar::ContainerT<Kelmar::IComp>& component);

// Splits [library.]entity[(architecture)], each name a word or an extended
// identifier between backslashes, blanks allowed around them; false, the
// outputs unchanged, when the text holds no name.
bool ParseModelName(const std::string& text, std::string& library, std::string& entity, std::string& architecture);
