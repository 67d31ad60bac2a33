/*
 * Downloads the main catalogue, follows its entry to a preview catalogue, and walks that game by
 * game to collect preview frames, which it then plays in a loop. The walk is a chain of tasks:
 * GetNativeAsLink picks a game, GetNativeAdImage fetches its frames one after another, and
 * finishWalk ends the chain. The tasks share their progress through members such as GameNumber,
 * GamesLoaded and SpriteCounter, so one walk at a time is assumed. Refresh picks a loaded game and
 * starts its playback; a cycle number makes older playback tasks stop.
 */
#include "promotion/GetSplashLink.h"

#include <optional>
#include <utility>

#include "gameplay/GameManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Ui.h"
#include "promotion/CatalogueNumbers.h"
#include "promotion/CatalogueParser.h"
#include "promotion/CrossPromotion.h"

namespace pulp {
namespace {

// Each name serves twice: as the key looked up in the main catalogue and as the preference its
// value is stored under.
constexpr std::string_view kIconLinksKey = PrefKeys::IconLinks.name;
constexpr std::string_view kNativeAdKey = PrefKeys::NativeAD.name;

// Builds keys such as "NumberOfImages0"; frameKey below gives "Game0Image2" for frame 2 of game 0.
// Both counts start at 0.
std::string frameCountKey(std::int32_t game) {
  return "NumberOfImages" + std::to_string(game);
}
std::string frameKey(std::int32_t game, std::int32_t frame) {
  return gameKey(game) + "Image" + std::to_string(frame);
}

// The parsed catalogue, or nothing after one log line naming `what` and the reason.
std::optional<CatalogueMap> parsed(std::string_view text, std::string_view what) {
  CatalogueParseResult result = manipulateXMLString(text);
  if (!result.map) Log::error("promotion: " + std::string(what) + " unreadable: " + result.error);
  // The explicit move is needed because a member of a local object is not moved on return by
  // itself.
  return std::move(result.map);
}

}  // namespace

std::string gameKey(std::int32_t game) {
  return "Game" + std::to_string(game);
}

// Has to be called before onStart, which picks the address and starts the first download.
void GetSplashLink::setDefaultCatalogue(std::string url, std::string fileRoot) {
  defaultCatalogue_ = {std::move(url), std::move(fileRoot)};
}

void GetSplashLink::resetForTests() {
  getSplashLink = {};
  moreGameDownloadingCcomplete = false;
  defaultCatalogue_ = {};
}

// Only the time-outs come from the component's fields; the byte limits and the image side keep the
// defaults of PromotionLimits.
PromotionLimits GetSplashLink::limits() const {
  PromotionLimits l;
  l.connectTimeoutMs = connectTimeoutMs;
  l.catalogueTimeoutMs = catalogueTimeoutMs;
  l.imageTimeoutMs = imageTimeoutMs;
  return l;
}

void GetSplashLink::onStart() {
  CrossPromotion::newLists();
  object().markPersistent();
  getSplashLink = this;
  // An address set on the component wins over the default one.
  const std::string& url = mainPlistUrl.empty() ? defaultCatalogue_.url : mainPlistUrl;
  mainSource_ = CatalogueSource::configured(url, defaultCatalogue_.fileRoot, limits());
  startTask(portLandCheck(url));
}

Task GetSplashLink::portLandCheck(std::string url) {
  if (url.empty()) {
    Log::line("promotion: no main catalogue address; no promotion in this run");
    co_return;
  }
  // After onStart the source already matches; it is rebuilt only when the task is started with
  // another address.
  if (mainSource_.url != url)
    mainSource_ = CatalogueSource::configured(url, defaultCatalogue_.fileRoot, limits());
  const WebDownloadPtr download = Web::get(mainSource_.catalogueRequest());
  co_await waitFor(download);
  if (!download->error().empty()) {
    Log::line("Interstial" + download->error());
    co_return;
  }
  std::optional<CatalogueMap> map = parsed(download->text(), "main catalogue");
  if (!map) co_return;
  ratingDictionary = std::move(*map);
  const std::string* iconLinks = ratingDictionary.find(kIconLinksKey);
  if (!iconLinks) {
    Log::error("promotion: the main catalogue has no IconLinks entry");
    co_return;
  }
  // Stored before NativeAD is looked up, so the icon address is kept even if the task ends at the
  // next check.
  Prefs::setString(kIconLinksKey, *iconLinks);
  const std::string* nativeAd = ratingDictionary.find(kNativeAdKey);
  if (!nativeAd) {
    Log::error("promotion: the main catalogue has no NativeAD entry");
    co_return;
  }
  Prefs::setString(kNativeAdKey, *nativeAd);
  // Going through named() resolves a relative address, and lets the preview catalogue use files
  // only if the main catalogue was bundled.
  nativeSource_ = mainSource_.named(*nativeAd);
  if (startListLoaders) startListLoadersFrom(ratingDictionary);
  startTask(GetNativeAsLink(nativeSource_.url));
}

// Handles one game per run and downloads the preview catalogue again each time. The game to look
// at is GameNumber, which the previous run or the last frame has already moved on.
Task GetSplashLink::GetNativeAsLink(std::string url) {
  if (nativeSource_.url != url) nativeSource_ = mainSource_.named(url);
  NativeAdLinker = Web::get(nativeSource_.catalogueRequest());
  // The local handle keeps this task on its own download even if the member is replaced during the
  // wait.
  const WebDownloadPtr download = NativeAdLinker;
  co_await waitFor(download);
  if (!download->error().empty()) {
    finishWalk("preview catalogue download failed: " + download->error());
    co_return;
  }
  std::optional<CatalogueMap> map = parsed(download->text(), "preview catalogue");
  if (!map) {
    finishWalk("the preview catalogue is unreadable");
    co_return;
  }
  NativeAdDictionary = std::move(*map);
  const std::string* countText = NativeAdDictionary.find(NumberOfGames);
  const std::int32_t count = clampCount(lenientInt(countText ? *countText : ""), kMaxGames);
  // Games already passed over without frames count as unavailable too, like the installed ones.
  const std::int32_t leftOut = GameNumber - GamesLoaded - AlreadyInstalled;
  // The result is the games loaded plus those not yet looked at. With 5 listed, GameNumber 3, one
  // loaded and one installed, leftOut is 1 and the result is 5 - 1 - 1 = 3: the loaded one and
  // games 3 and 4.
  NumberOfAvailableGames = count - AlreadyInstalled - leftOut;
  if (GameNumber >= count) {
    finishWalk(count == 0 ? "the preview catalogue lists no game" : "no game is left to look at");
    co_return;
  }
  const std::string* package = NativeAdDictionary.find(gameKey(GameNumber));
  if (!package) {
    finishWalk("the preview catalogue has no " + gameKey(GameNumber) + " entry");
    co_return;
  }
  if (CrossPromotion::IsAppInstalled(*package)) {
    // Both counters rise together, so an installed game does not add to leftOut on the next run.
    ++GameNumber;
    ++AlreadyInstalled;
    if (GameNumber >= count) {
      finishWalk("every remaining game of the preview catalogue is installed");
      co_return;
    }
    startTask(GetNativeAsLink(nativeSource_.url));
    co_return;
  }
  const std::string* frameCount = NativeAdDictionary.find(frameCountKey(GameNumber));
  // A missing or unreadable frame count still gives one frame, number 0.
  NoOfImages = clampCount(lenientInt(frameCount ? *frameCount : ""), kMaxFrames);
  SpriteCounter = 0;
  // The two lists grow together, so one index serves both. Until GamesLoaded is raised, the new
  // last entry is the game in progress.
  GameList.emplace_back();
  DownloadedGameLink.push_back(*package);
  const std::string* frame = NativeAdDictionary.find(frameKey(GameNumber, SpriteCounter));
  if (!frame) {
    // Removes the half-made entry first, so the lists keep only games that have frames.
    dropGameInProgress();
    finishWalk("the preview catalogue has no " + frameKey(GameNumber, SpriteCounter) + " entry");
    co_return;
  }
  startTask(GetNativeAdImage(nativeSource_.resolve(*frame)));
}

Task GetSplashLink::GetNativeAdImage(std::string url) {
  // The url was resolved by the caller already; resolving it again changes nothing, as an address
  // with a scheme is returned as it is.
  const WebDownloadPtr download = Web::get(nativeSource_.imageRequest(url));
  co_await waitFor(download);
  // The frame list may have been cut short meanwhile only by a bug; never index past it.
  if (GamesLoaded >= static_cast<std::int32_t>(GameList.size())) co_return;
  if (download->image()) {
    GameList[static_cast<std::size_t>(GamesLoaded)].Push(Sprite::fromImage(download->image()));
  } else {
    Log::error("promotion: preview frame left out (" + url + "): " + download->error());
  }
  // Rises after a failed frame too: that frame is skipped, not retried, and the others keep their
  // order.
  ++SpriteCounter;
  if (SpriteCounter < NoOfImages) {
    if (const std::string* next = NativeAdDictionary.find(frameKey(GameNumber, SpriteCounter))) {
      startTask(GetNativeAdImage(nativeSource_.resolve(*next)));
      co_return;
    }
    Log::error("promotion: the preview catalogue has no " + frameKey(GameNumber, SpriteCounter) +
               " entry; the game keeps the frames it has");
  }
  SpriteCounter = 0;
  // One good frame is enough to keep a game. With none, the game is dropped and the target falls
  // by one, because GamesLoaded will not rise for it.
  if (GameList.back().DownloadedSprite.empty()) {
    Log::error("promotion: " + DownloadedGameLink.back() + " has no preview frame; it is left out");
    dropGameInProgress();
    --NumberOfAvailableGames;
  } else {
    ++GamesLoaded;
  }
  ++GameNumber;
  // With four games, none installed and the second without frames, the target drops to 3 while one
  // game is loaded, so the walk goes on to the third and fourth.
  if (GamesLoaded < NumberOfAvailableGames) {
    startTask(GetNativeAsLink(nativeSource_.url));
  } else {
    finishWalk("");
  }
}

// The size exceeds GamesLoaded only while a game is unfinished, so finished games are not removed.
void GetSplashLink::dropGameInProgress() {
  if (static_cast<std::int32_t>(GameList.size()) > GamesLoaded) {
    GameList.pop_back();
    DownloadedGameLink.pop_back();
  }
}

// An empty reason marks a normal end and logs no reason. A walk cut short still releases the games
// finished so far, since one is enough to set AllGameLoaded.
void GetSplashLink::finishWalk(std::string_view reason) {
  walkEnded_ = true;
  if (!reason.empty()) Log::error("promotion: the preview walk ends: " + std::string(reason));
  if (GamesLoaded > 0) {
    GameManager::AllGameLoaded = true;
  } else {
    Log::error("promotion: no preview game to offer in this run");
  }
}

Task GetSplashLink::ShowPreview() {
  const std::uint64_t cycle = ++cycle_;  // any cycle running ends at its next step
  const auto index = static_cast<std::size_t>(RandomIndex);
  if (RandomIndex < 0 || index >= GameList.size()) {
    Log::error("promotion: no loaded preview game at " + std::to_string(RandomIndex));
    co_return;
  }
  GameManager::GameLink = DownloadedGameLink[index];
  co_await waitSeconds(kPreviewDelaySeconds);
  // Both checks are repeated after the wait: a newer cycle may have begun, or dropGameInProgress
  // may have shortened the list meanwhile.
  if (cycle != cycle_ || index >= GameList.size()) co_return;
  ActiveGame = GameList[index].DownloadedSprite;
  counter = 0;
  startTask(showStep(cycle));
}

Task GetSplashLink::Show() {
  return showStep(cycle_);
}

// Shows one frame, then starts itself again with the same cycle number. Raising cycle_ is thus
// enough to stop a loop, which notices at its next step.
Task GetSplashLink::showStep(std::uint64_t cycle) {
  co_await waitSeconds(kFrameSeconds);
  if (cycle != cycle_) co_return;
  const auto at = static_cast<std::size_t>(counter);
  // Refresh empties ActiveGame, so the position is checked again after the wait.
  if (counter < 0 || at >= ActiveGame.size()) co_return;
  // A spot whose scene is gone ends the cycle; the next play scene hands over its own and starts a new one.
  Image* spot = spriteRenderer.get<Image>();
  if (!spot) co_return;
  // The frame is set before the object is switched on, so it does not appear with an old picture.
  spot->sprite = ActiveGame[at];
  spriteRenderer.setActive(true);
  ++counter;
  // Starts over after the last frame: three frames play as 0, 1, 2, 0.
  if (counter >= static_cast<std::int32_t>(ActiveGame.size())) counter = 0;
  startTask(showStep(cycle));
}

void GetSplashLink::Refresh() {
  ActiveGame.clear();
  counter = 0;
  const auto games = static_cast<std::int32_t>(GameList.size());
  if (games == 0) {
    // Ends any running playback here, as the path that raises the number in ShowPreview is not
    // reached.
    ++cycle_;
    Log::error("promotion: Refresh with no loaded preview game");
    return;
  }
  std::int32_t pick = 0;
  if (games >= 2) {
    // Uniform over the other games, in one draw.
    pick = Random::range(0, games - 2);
    // Skips the game shown last by shifting the draw. With four games and RandomIndex 1, the draws
    // 0, 1 and 2 become 0, 2 and 3. A single game is not drawn at all and simply repeats.
    if (RandomIndex >= 0 && RandomIndex < games && pick >= RandomIndex) ++pick;
  }
  RandomIndex = pick;
  GameManager::GameLink = DownloadedGameLink[static_cast<std::size_t>(pick)];
  startTask(ShowPreview());
}

// Refresh is the only operation registered here; the downloads start from onStart.
void GetSplashLink::describe(TypeBuilder<GetSplashLink>& type) {
  type.field("mainPlistUrl", &GetSplashLink::mainPlistUrl)
      .field("NumberOfGames", &GetSplashLink::NumberOfGames)
      .field("connectTimeoutMs", &GetSplashLink::connectTimeoutMs)
      .field("catalogueTimeoutMs", &GetSplashLink::catalogueTimeoutMs)
      .field("imageTimeoutMs", &GetSplashLink::imageTimeoutMs)
      .field("startListLoaders", &GetSplashLink::startListLoaders)
      .field("CPF", &GetSplashLink::CPF)
      .field("NumberOfInterstitialGames", &GetSplashLink::NumberOfInterstitialGames)
      .field("NumberOfBannerGames", &GetSplashLink::NumberOfBannerGames)
      .field("NumberOfMoreGames", &GetSplashLink::NumberOfMoreGames)
      .field("Repeat", &GetSplashLink::Repeat)
      .field("IntCrossPromoFirst", &GetSplashLink::IntCrossPromoFirst)
      .field("PortIntImage", &GetSplashLink::PortIntImage)
      .field("landIntImage", &GetSplashLink::landIntImage)
      .field("IconImage", &GetSplashLink::IconImage)
      .field("BannerRefreshTime", &GetSplashLink::BannerRefreshTime)
      .field("PortBannerImage", &GetSplashLink::PortBannerImage)
      .field("landBannerImage", &GetSplashLink::landBannerImage)
      .field("InterstitialLinks", &GetSplashLink::InterstitialLinks)
      .field("BannerLinks", &GetSplashLink::BannerLinks)
      .field("spriteRenderer", &GetSplashLink::spriteRenderer)
      .op("Refresh", &GetSplashLink::Refresh);
}

}  // namespace pulp
