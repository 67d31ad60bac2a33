#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/SceneObject.h"

namespace pulp {

/// A background scene load: progress from 0 to 1, done once the new scene has replaced the old one.
class SceneLoad {
 public:
  virtual ~SceneLoad() = default;
  virtual float progress() const = 0;
  virtual bool done() const = 0;
};
using SceneLoadPtr = std::shared_ptr<const SceneLoad>;

/// The scene manager. Scenes are data files listed in a build list (index 0 is the start-up scene).
namespace Scenes {
/// Replaces the active scene by the named one at the end of this frame; persistent objects stay.
void load(std::string_view name);
/// The same by build index.
void load(int buildIndex);
/// Loads in the background; the new scene replaces the active one when ready. Poll it or co_await it.
SceneLoadPtr loadInBackground(std::string_view name);
/// The name of the active scene.
const std::string& activeName();
/// The first object active in the hierarchy with this name, over the loaded scenes and persistent objects.
SceneObject findActive(std::string_view name);
}  // namespace Scenes

}  // namespace pulp
