#pragma once
#include <utility>
#include <vector>

#include "platform/Sprite.h"

namespace pulp {

/// The preview frames of one promoted game, in catalogue order.
class DownloadSprite {
 public:
  /// The frames downloaded so far; created empty.
  std::vector<Sprite> DownloadedSprite;

  /// Appends one frame.
  void Push(Sprite sprite) { DownloadedSprite.push_back(std::move(sprite)); }
};

}  // namespace pulp
