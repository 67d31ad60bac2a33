// The game binary: reads the command line, makes the game (GameSetup) and runs it in the desktop front-end.
#include <malloc.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/FrontEnd.h"
#include "game/AutoPlayer.h"
#include "game/GameSetup.h"
#include "platform/App.h"
#include "platform/Log.h"

namespace {

// Everything the command line sets. An option is one field here (or in the two option structs) and one line
// in declare().
struct CommandLine {
  pulp::GameOptions game;
  pulp::FrontEndOptions frontEnd;
  std::string window = "540x960";
  bool autoplay = false;
  pulp::AutoPlayConfig bot;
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
  cli.add_flag("--autoplay", o.autoplay, "A bot plays the game through pointer presses");
  cli.add_option("--levels", o.bot.levels, "Levels the bot plays")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--promo-url", o.game.promoUrl,
                 "Address of the main promotion catalogue (default: the bundled demo catalogue)");
  cli.add_option("--ads-fail-rate", o.game.adsFailRate, "Chance (0..1) that an ad fails to load or to show")
      ->check(CLI::Range(0.0, 1.0));
  cli.add_option("--installed", o.game.installed,
                 "Package names that count as installed (default: installed.txt in the data folder)")
      ->delimiter(',');
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures come and go in blocks of a few hundred kilobytes to a few megabytes as screens change. Kept in
  // mappings of their own, each goes back to the system when it is freed; by default the C library would
  // soon keep such blocks in its heap, where the holes they leave hold on to memory (about 2 MB more at
  // the peak of a windowed game).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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
  if (!o.game.headless && !pulp::FrontEnd::displayAvailable()) {
    pulp::Log::line("no display: running headless");
    o.game.headless = true;
  }
  o.frontEnd.headless = o.game.headless;
  o.game.fast = o.frontEnd.fast;
  o.game.screenWidth = o.frontEnd.window.width;
  o.game.screenHeight = o.frontEnd.window.height;

  pulp::GameSetup setup(o.game);
  if (!setup.start()) return 1;
  pulp::FrontEnd frontEnd(setup.engine(), o.frontEnd);
  if (!o.autoplay) return frontEnd.run();

  // The bot decides each frame's press before the step; it ends the game when it is done.
  const auto wallStart = std::chrono::steady_clock::now();
  pulp::AutoPlayer bot(setup.engine(), &setup.ads(), o.bot);
  bot.beforeFrame();
  frontEnd.setAfterStep([&bot] {
    if (!bot.beforeFrame()) pulp::App::quit();
  });
  const int shown = frontEnd.run();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (!bot.finished()) {
    bot.stop();
    pulp::Log::line("autoplay: the run ended before the bot was done");
  }
  const pulp::AutoPlaySummary& summary = bot.summary();
  char line[256];
  std::snprintf(
      line, sizeof line,
      "autoplay summary: levels %d/%d, coins %d, straws %d/13, videos %d, game time %.1f s, wall time %.2f s",
      summary.levelsDone, o.bot.levels, summary.coins, summary.straws, summary.videos, summary.gameSeconds,
      wall);
  pulp::Log::line(line);
  if (summary.failed) return 2;
  return shown;
}
