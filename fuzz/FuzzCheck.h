#pragma once
#include <cstdio>
#include <cstdlib>

// Fuzz targets check what must hold for every input; a broken promise stops the run like a crash, so the
// fuzzer keeps the input and the corpus replay fails on it.
#define PULP_FUZZ_CHECK(condition)                                                            \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (false)
