// The game binary: reads the command line, makes the game (GameSetup) and runs it in the desktop front-end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "frontend/FrontEnd.h"
#include "game/GameSetup.h"

namespace {

// Everything the command line sets. An option is one field here (or in the two option structs) and one line
// in declare().
struct CommandLine {
  pulp::GameOptions game;
  pulp::FrontEndOptions frontEnd;
  std::string window = "540x960";
};

void declare(CLI::App& cli, CommandLine& o) {
  cli.add_flag("--headless", o.game.headless, "Run without a window (also taken when there is no display)");
  cli.add_option("--seed", o.game.seed, "Seed of the game's random source")->capture_default_str();
  cli.add_option("--data-dir", o.game.dataDir,
                 "Folder of the saved preferences (default: the user data folder)");
  cli.add_option("--seconds", o.frontEnd.seconds, "Run this many seconds of game time, then end")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--fast", o.frontEnd.fast, "Run as fast as the CPU allows (no waiting for the wall clock)");
  auto* shot =
      cli.add_option("--screenshot", o.frontEnd.screenshotPath, "PNG file of the frame at each --at time");
  auto* at =
      cli.add_option("--at", o.frontEnd.screenshotTimes, "Game time of a screenshot in seconds (repeatable)")
          ->check(CLI::NonNegativeNumber);
  shot->needs(at);
  at->needs(shot);
  cli.add_flag("--open-links", o.game.openLinks, "Open web pages the game links to in the desktop's browser");
  cli.add_option("--window", o.window,
                 "Window size WxH in screen coordinates (headless: the screenshot size)")
      ->capture_default_str()
      ->check(
          [](const std::string& text) -> std::string {
            int w = 0, h = 0;
            char rest = 0;
            if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 1 || h < 1 || w > 16384 ||
                h > 16384) {
              return "expected WxH, e.g. 540x960";
            }
            return {};
          },
          "WxH");
  // --autoplay, --levels N, --promo-url URL, --ads-fail-rate F and --installed LIST are declared here.
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Pulp Parade: blend fruit into juice, one level at a time."};
  CommandLine o;
  declare(cli, o);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return 1;
  }
  std::sscanf(o.window.c_str(), "%dx%d", &o.frontEnd.window.width, &o.frontEnd.window.height);
  // With no display the game runs headless, silent included.
  o.game.headless = o.game.headless || !pulp::FrontEnd::displayAvailable();
  o.frontEnd.headless = o.game.headless;
  o.game.fast = o.frontEnd.fast;
  o.game.screenWidth = o.frontEnd.window.width;
  o.game.screenHeight = o.frontEnd.window.height;

  pulp::GameSetup setup(o.game);
  if (!setup.start()) return 1;
  pulp::FrontEnd frontEnd(setup.engine(), o.frontEnd);
  // A driver (the bot) hooks in here with frontEnd.setAfterStep() and decides the exit code.
  return frontEnd.run();
}
