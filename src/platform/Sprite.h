#pragma once
#include <memory>
#include <string>

#include "platform/ImageData.h"
#include "platform/Math.h"

namespace pulp {

/// A picture to draw: either a sprite asset (an SVG or PNG under assets/sprites, rasterised by the front-end
/// at the size it is shown) or decoded pixels (a downloaded image). Cheap to copy; empty draws nothing.
class Sprite {
 public:
  Sprite() = default;
  /// A sprite asset by its path under assets/sprites ("fruit/kiwi.svg").
  static Sprite fromAsset(std::string path);
  /// A sprite of the whole image, pivot at its centre.
  static Sprite fromImage(ImagePtr image);

  bool empty() const { return !data_; }
  explicit operator bool() const { return !empty(); }
  /// The asset path, or "" for an image sprite.
  const std::string& assetPath() const;
  /// The pixels of an image sprite, or nullptr for an asset.
  const ImagePtr& image() const;
  /// Identity of the underlying picture, for texture caches; equal sprites share it.
  const void* identity() const { return data_.get(); }
  bool operator==(const Sprite& other) const;

 private:
  struct Data {
    std::string assetPath;
    ImagePtr image;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace pulp
