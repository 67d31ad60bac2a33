/*
 * Builds sprites from an asset path or an image over shared immutable data; an empty path or null
 * image leaves the sprite without data.
 */
#include "platform/Sprite.h"

namespace pulp {

Sprite Sprite::fromAsset(std::string path) {
  Sprite s;
  if (!path.empty()) s.data_ = std::make_shared<const Data>(Data{std::move(path), nullptr});
  return s;
}

Sprite Sprite::fromImage(ImagePtr image) {
  Sprite s;
  if (image) s.data_ = std::make_shared<const Data>(Data{{}, std::move(image)});
  return s;
}

const std::string& Sprite::assetPath() const {
  static const std::string none;
  return data_ ? data_->assetPath : none;
}

const ImagePtr& Sprite::image() const {
  static const ImagePtr none;
  return data_ ? data_->image : none;
}

bool Sprite::operator==(const Sprite& other) const {
  // Copies share one data block and match at once; separate blocks are equal when image and path
  // both match.
  if (data_ == other.data_) return true;
  if (!data_ || !other.data_) return false;
  return data_->image == other.data_->image && data_->assetPath == other.data_->assetPath;
}

}  // namespace pulp
