#pragma once
#include "platform/Component.h"

namespace pulp {

/// A marker component of the more-games scene; its start and frame steps do nothing.
class LoadingMoreGame : public Component {};

}  // namespace pulp
