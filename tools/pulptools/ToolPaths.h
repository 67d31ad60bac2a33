#pragma once
#include <filesystem>
#include <system_error>

namespace pulp::tools {

/// Where the built sounds are for a tool in <build>/tools/: <build>/assets/sounds, or assets/sounds beside
/// the binary; the first that exists, else the first.
inline std::filesystem::path defaultSoundDir() {
  std::error_code code;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) return "assets/sounds";
  const std::filesystem::path dir = exe.parent_path();
  const std::filesystem::path candidates[] = {dir.parent_path() / "assets" / "sounds",
                                              dir / "assets" / "sounds"};
  for (const auto& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, code)) return candidate;
  }
  return candidates[0];
}

}  // namespace pulp::tools
