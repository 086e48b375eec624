// Building designs in code.
#include "model.h"

namespace Kelmar {

struct DesignBuilder::Impl {};
DesignBuilder::DesignBuilder() : m_impl(std::make_unique<Impl>()) {}
DesignBuilder::~DesignBuilder() = default;

}  // namespace Kelmar
