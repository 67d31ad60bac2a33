#pragma once

namespace pulp {

/// Registers the component types of every game subsystem (the engine registers its own).
void registerGameComponents();

}  // namespace pulp
