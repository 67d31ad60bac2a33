// pulp_tools: checks for the game's maintainers.
//   pulp_tools check-scenes [--assets DIR] [--sounds DIR]
//       loads every scene of the build list and prints one line per wiring or asset it cannot resolve;
//       exit 1 when it printed any.
//   pulp_tools dump-catalogue FILE|URL
//       reads a promotion catalogue as the game does and prints its map as JSON, or the reason the game
//       would give up on it (on stderr, exit 1).
// The subcommands live in pulptools/, which the tests compile too.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "pulptools/CatalogueDump.h"
#include "pulptools/SceneCheck.h"
#include "pulptools/ToolPaths.h"

int main(int argc, char** argv) {
  CLI::App app{"Maintainers' checks of the game's scenes and promotion catalogues"};
  app.require_subcommand(1);

  pulp::tools::SceneCheckOptions scenes;
  std::string assetDir = PULP_ASSET_DIR;
  std::string soundDir = pulp::tools::defaultSoundDir().string();
  CLI::App* check = app.add_subcommand("check-scenes",
                                       "Load every scene of the build list and report what "
                                       "it cannot resolve");
  check
      ->add_option("--assets", assetDir,
                   "Asset folder with scenes/build.json, sprites/, sounds/, animations/")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);
  check->add_option("--sounds", soundDir, "Folder of the built sounds, searched after <assets>/sounds")
      ->capture_default_str();

  std::string catalogue;
  CLI::App* dump = app.add_subcommand("dump-catalogue", "Print a promotion catalogue's map as JSON");
  dump->add_option("catalogue", catalogue, "A local file, a file:// URL or an http(s):// URL")->required();

  CLI11_PARSE(app, argc, argv);
  if (check->parsed()) {
    scenes.assetDir = assetDir;
    scenes.soundDir = soundDir;
    return pulp::tools::runCheckScenes(scenes, std::cout, std::cerr);
  }
  return pulp::tools::runDumpCatalogue(catalogue, std::cout, std::cerr);
}
