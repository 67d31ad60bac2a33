#pragma once
#include <initializer_list>
#include <string>
#include <type_traits>

namespace pulp {

/// Opens the first of `names` that loads (through SDL, so it works wherever SDL runs); null when none does,
/// with the reason in `why`. Such a library stays loaded for the process.
void* openSharedLibrary(std::initializer_list<const char*> names, const char* what, std::string& why);

/// Looks `name` up in `library`; null when it is not there.
void* sharedLibraryFunction(void* library, const char* name);

/// Points `function` at `name` in `library`. False when it is not there, with the reason in `why`.
template <class Function>
bool bindFunction(void* library, Function& function, const char* name, const char* what, std::string& why) {
  function = reinterpret_cast<Function>(sharedLibraryFunction(library, name));
  if (!function) why = std::string(what) + " has no " + name;
  return function != nullptr;
}

}  // namespace pulp
