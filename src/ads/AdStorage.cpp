/*
 * Loading keeps the object alive, then makes it the current Instance.
 */
#include "ads/AdStorage.h"

namespace pulp {

void AdStorage::onLoad() {
  object().markPersistent();
  Instance = ComponentRef<AdStorage>(this);
}

}  // namespace pulp
