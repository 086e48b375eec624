#pragma once
// What the model lookup gives for a component's simulation model: the pins
// it maps to model ports, and its generics.
#include <string>
#include <vector>

// One assigned pin of the model.
struct ModelPortRecord {
  std::string pinName;    // the symbol pin, brackets read as parentheses
  std::string portName;   // the model port, brackets read as parentheses
  std::string mode;       // the model port's mode
  std::string modelName;  // the entity of the component's model
};

// One generic of the model.
struct ModelGenericRecord {
  std::string name;          // lower case
  std::string defaultValue;
  std::string value;
  std::string type;
};

// What the model-mapping files say of one component: the Models file's port
// records, model name and generics, and the Instances file's model name and
// generics.
struct ComponentModel {
  std::vector<ModelPortRecord> ports;
  std::string modelName;
  std::vector<ModelGenericRecord> generics;
  std::string instanceModelName;
  std::vector<ModelGenericRecord> instanceGenerics;
};
