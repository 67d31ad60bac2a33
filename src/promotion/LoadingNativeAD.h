#pragma once
#include "platform/Component.h"

namespace pulp {

/// A marker component of the preview spot; its start and frame steps do nothing.
class LoadingNativeAD : public Component {};

}  // namespace pulp
