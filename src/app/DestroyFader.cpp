/*
 * Destroys the whole scene object, not just this component, when called by name.
 */
#include "app/DestroyFader.h"

namespace pulp {

void DestroyFader::DestroyFadingObj() {
  object().destroy();
}

void DestroyFader::describe(TypeBuilder<DestroyFader>& type) {
  type.op("DestroyFadingObj", &DestroyFader::DestroyFadingObj);
}

}  // namespace pulp
