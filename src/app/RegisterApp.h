#pragma once

namespace pulp {

/// Registers every component type of this subsystem with the component registry.
void registerAppComponents();

}  // namespace pulp
