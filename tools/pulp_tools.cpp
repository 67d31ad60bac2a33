// pulp_tools: checks for the game's maintainers.
//   pulp_tools check-scenes [--assets DIR] [--sounds DIR]
//       loads every scene of the build list and prints one line per wiring or asset it cannot resolve;
//       exit 1 when it printed any.
//   pulp_tools dump-catalogue FILE|URL
//       reads a promotion catalogue as the game does and prints its map as JSON, or the reason the game
//       would give up on it (on stderr, exit 1).
//   pulp_tools level-sheet OUT.png [--levels N] [--columns N] [--thumb WxH] [--frames N] [--assets DIR]
//       draws the play scene's levels, headless, into one PNG contact sheet with their numbers.
// The subcommands live in pulptools/, which the tests compile too.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "pulptools/CatalogueDump.h"
#include "pulptools/LevelSheet.h"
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

  pulp::tools::LevelSheetOptions sheet;
  std::string sheetAssets = PULP_ASSET_DIR;
  std::string thumb = "180x320";
  CLI::App* levelSheet =
      app.add_subcommand("level-sheet", "Draw every level of the play scene into one PNG contact sheet");
  levelSheet->add_option("out", sheet.output, "The PNG to write")->required();
  levelSheet->add_option("--levels", sheet.levels, "Draw the first N levels")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000));
  levelSheet->add_option("--columns", sheet.columns, "Thumbnails per row")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000));
  levelSheet->add_option("--thumb", thumb, "Thumbnail size WxH in pixels")
      ->capture_default_str()
      ->check(
          [](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 8 || h < 8 || w > 1080 ||
                h > 1920) {
              return "expected WxH between 8x8 and 1080x1920, e.g. 180x320";
            }
            return {};
          },
          "WxH");
  levelSheet->add_option("--frames", sheet.frames, "Frames run after each load before the level is drawn")
      ->capture_default_str()
      ->check(CLI::Range(0, 600));
  levelSheet->add_option("--assets", sheetAssets, "Asset folder with scenes/build.json and sprites/")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);

  CLI11_PARSE(app, argc, argv);
  if (levelSheet->parsed()) {
    std::sscanf(thumb.c_str(), "%dx%d", &sheet.thumbWidth, &sheet.thumbHeight);
    sheet.assetDir = sheetAssets;
    return pulp::tools::runLevelSheet(sheet, std::cout, std::cerr);
  }
  if (check->parsed()) {
    scenes.assetDir = assetDir;
    scenes.soundDir = soundDir;
    return pulp::tools::runCheckScenes(scenes, std::cout, std::cerr);
  }
  return pulp::tools::runDumpCatalogue(catalogue, std::cout, std::cerr);
}
