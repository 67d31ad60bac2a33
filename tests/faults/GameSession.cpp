/*
 * Plays the real game inside the test process, one engine step per frame, with the bot acting
 * before each step. Log output and the bot's reports land in one list in arrival order, which the
 * line search and the transcript read. The log sink and the reset state are process-wide, so two
 * sessions must not overlap.
 */
#include "faults/GameSession.h"

#include "app/AppControllerAds.h"
#include "engine/Engine.h"
#include "gameplay/GameManager.h"
#include "platform/Log.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"

namespace pulp::test {

void GameSession::resetClassWideState() {
  GameManager::resetForTests();
  GetSplashLink::resetForTests();
  CrossPromotion::resetForTests();
  AppControllerAds::resetForTests();
}

GameSession::GameSession(GameOptions options, AutoPlayConfig bot) {
  Log::setEcho(false);
  Log::setSink([this](std::string_view text, bool isError) {
    lines_.push_back((isError ? "error: " : "") + std::string(text));
  });
  // Before the setup: it sets the promotion catalogue that the reset clears.
  resetClassWideState();
  options.headless = true;
  options.fast = true;
  setup_ = std::make_unique<GameSetup>(std::move(options));
  bot_ = std::make_unique<AutoPlayer>(setup_->engine(), &setup_->ads(), bot);
  bot_->report = [this](const std::string& line) { lines_.push_back(line); };
}

// The bot goes first because it was built on the setup's engine and ads. The sink captures this
// session, so it is removed before lines_ dies, but late enough to catch teardown messages.
GameSession::~GameSession() {
  bot_.reset();
  setup_.reset();
  resetClassWideState();
  Log::setSink({});
  Log::setEcho(true);
}

// A later call continues from the current frame without a second start.
bool GameSession::play(long long frameLimit, const std::function<bool()>& stop) {
  if (!started_) {
    started_ = true;
    if (!setup_->start()) return false;
  }
  for (long long frame = 0; frame < frameLimit; ++frame) {
    if (stop && stop()) return true;
    if (!bot_->beforeFrame()) break;
    if (beforeStep) beforeStep();
    setup_->engine().step();
  }
  // Asked once more, so a condition met by the last allowed frame still counts.
  if (stop) return stop();
  return bot_->finished() && !bot_->summary().failed;
}

int GameSession::levelsDone() const {
  return bot_->summary().levelsDone;
}

std::vector<std::string> GameSession::holding(std::string_view part) const {
  std::vector<std::string> found;
  for (const std::string& line : lines_) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string GameSession::transcript() const {
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  return text;
}

}  // namespace pulp::test
