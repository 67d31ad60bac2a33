// The three list loaders of the catalogue loader: they fill the promotion lists of CrossPromotion from one
// list catalogue. Each keeps its own parse for the whole of its run, so two loaders running at once never
// read each other's catalogue.
#include <optional>
#include <utility>

#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "promotion/CatalogueNumbers.h"
#include "promotion/CatalogueParser.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"

namespace pulp {
namespace {

// Used twice: as the entry looked up in the main catalogue and as the store key. What gets stored
// is the address of the resolved source, not the entry's raw text.
constexpr std::string_view kListLinkKey = PrefKeys::InterstitialLink.name;

bool portrait() {
  return App::orientation() == Orientation::Portrait;
}

// The game count: the entry's text is kept under `storeKey` and read back with a strict parse, held to
// kMaxGames. Nothing when it is missing or not a number.
std::optional<std::int32_t> storedCount(const CatalogueMap& map, const std::string& entry,
                                        const std::string& storeKey, std::string_view loader) {
  const std::string* text = map.find(entry);
  if (!text) {
    Log::error("promotion " + std::string(loader) + " list: no " + entry + " entry");
    return std::nullopt;
  }
  // The text is stored before it is parsed, so a count that is not a number still replaces the
  // stored value, although the caller gets nothing.
  Prefs::setString(storeKey, *text);
  const std::optional<std::int32_t> count = strictInt(Prefs::getString(storeKey));
  if (!count) {
    Log::error("promotion " + std::string(loader) + " list: the game count is not a number");
    return std::nullopt;
  }
  // A catalogue announcing 500 games yields 64. A count of zero is a valid result, and the
  // loaders' loops then do nothing.
  return clampCount(*count, GetSplashLink::kMaxGames);
}

// A missing entry leaves the value stored earlier in place, so settings from a previous run stay
// in force.
void storeIfPresent(const CatalogueMap& map, const std::string& entry, const std::string& storeKey) {
  if (const std::string* value = map.find(entry)) Prefs::setString(storeKey, *value);
}

}  // namespace

// Needs mainSource_ to be set already, since the list catalogue's address is resolved through it.
// The interstitial loader is not started here; it follows when one of these two loaders reaches
// its end.
void GetSplashLink::startListLoadersFrom(const CatalogueMap& mainCatalogue) {
  const std::string* link = mainCatalogue.find(kListLinkKey);
  if (!link) {
    Log::error(
        "promotion: the main catalogue names no list catalogue (InterstitialLink); no promotion lists");
    return;
  }
  listSource_ = mainSource_.named(*link);
  Prefs::setString(kListLinkKey, listSource_.url);
  // Both loaders get the resolved address, so their comparison with listSource_.url matches and
  // they keep the source prepared above.
  startTask(GetBannerUrl(listSource_.url));
  startTask(GetMoreGameUrl(listSource_.url));
}

void GetSplashLink::startInterstitialListOnce() {
  if (interstitialListStarted_) return;
  // Set before the task starts and not cleared here, so the second loader to finish finds it set.
  // A failed interstitial run is therefore not repeated through this path.
  interstitialListStarted_ = true;
  startTask(GetInterstitialUrl(listSource_.url));
}

Task GetSplashLink::GetInterstitialUrl(std::string url) {
  // An address other than the current one is resolved again through the main source; the usual
  // call passes listSource_.url and changes nothing.
  if (listSource_.url != url) listSource_ = mainSource_.named(url);
  // A copy, because listSource_ is shared by the loaders and may be replaced while this task waits
  // for a download.
  const CatalogueSource source = listSource_;
  const WebDownloadPtr download = Web::get(source.catalogueRequest());
  co_await waitFor(download);
  if (!download->error().empty()) {
    Log::error("promotion interstitial list: download failed: " + download->error());
    co_return;
  }
  CatalogueParseResult result = manipulateXMLString(download->text());
  if (!result.map) {
    Log::error("promotion interstitial list unreadable: " + result.error);
    co_return;
  }
  // The copy must come before the move on the next line, which empties the result. The loop keeps
  // pointers into this local map across its waits, so it must stay unchanged until the task ends.
  const CatalogueMap map = *result.map;
  ratingDictionary = std::move(*result.map);
  // The entry name and the store key differ here: the value of IntCrossPromoFirst is stored under
  // CPF. Repeat uses one name for both.
  storeIfPresent(map, IntCrossPromoFirst, CPF);
  storeIfPresent(map, Repeat, Repeat);
  const std::optional<std::int32_t> count =
      storedCount(map, NumberOfGames, NumberOfInterstitialGames, "interstitial");
  if (!count) co_return;
  // The total follows the entries that are really there, so the rotation never reaches past them while
  // images are still arriving.
  CrossPromotion::totalInterstitialLinks = static_cast<std::int32_t>(CrossPromotion::interstitalLinks.size());
  for (myLocalCounter = 0; myLocalCounter < *count; ++myLocalCounter) {
    // The number is fixed for this round, so the entry names and log lines built from it do not
    // depend on the shared member.
    const std::int32_t game = myLocalCounter;
    const std::string* package = map.find(gameKey(game));
    // A missing game entry ends the list, while a missing image entry skips just that game. With a
    // count of 5 and no Game3, games 0 to 2 are looked at and game 4 is not.
    if (!package) {
      Log::error("promotion interstitial list: no " + gameKey(game) + " entry");
      break;
    }
    if (CrossPromotion::IsAppInstalled(*package)) continue;
    // The orientation is read again for each game, so turning the device during the downloads
    // affects the games still to come. With the default names, game 2 in portrait looks for
    // PortIntImage2.
    const std::string imageEntry = (portrait() ? PortIntImage : landIntImage) + std::to_string(game);
    const std::string* address = map.find(imageEntry);
    if (!address) {
      Log::error("promotion interstitial list: no " + imageEntry + " entry; " + *package + " left out");
      continue;
    }
    const WebDownloadPtr image = Web::get(source.imageRequest(*address));
    co_await waitFor(image);
    // The test is on the image rather than the error text, so a download that ends without a
    // usable image is left out too.
    if (!image->image()) {
      Log::error("promotion interstitial image left out (" + *address + "): " + image->error());
      continue;
    }
    // Package and image join their lists together, so the pair stays parallel.
    CrossPromotion::interstitialPackages.push_back(*package);
    CrossPromotion::interstitalLinks.push_back(Sprite::fromImage(image->image()));
    CrossPromotion::totalInterstitialLinks =
        static_cast<std::int32_t>(CrossPromotion::interstitalLinks.size());
    // True just after the first image joins an empty list, so the request goes out as soon as
    // there is something to show, without waiting for the remaining downloads.
    if (CrossPromotion::interstitalLinks.size() == 1) {
      if (CrossPromotion* promotion = CrossPromotion::cp.get()) promotion->RequestInterstitial();
    }
  }
  CrossPromotion::totalInterstitialLinks = static_cast<std::int32_t>(CrossPromotion::interstitalLinks.size());
}

// Unlike the other two loaders, this one does not return early on a failure: the map stays empty
// and control still reaches the steps at the end. It downloads the catalogue alone and records
// image addresses for later use.
Task GetSplashLink::GetBannerUrl(std::string url) {
  if (listSource_.url != url) listSource_ = mainSource_.named(url);
  const CatalogueSource source = listSource_;
  const WebDownloadPtr download = Web::get(source.catalogueRequest());
  co_await waitFor(download);
  std::optional<CatalogueMap> map;
  if (!download->error().empty()) {
    Log::error("promotion banner list: download failed: " + download->error());
  } else if (CatalogueParseResult result = manipulateXMLString(download->text()); !result.map) {
    Log::error("promotion banner list unreadable: " + result.error);
  } else {
    map = *result.map;
    ratingDictionary = std::move(*result.map);
  }
  if (map) {
    const std::optional<std::int32_t> count = storedCount(*map, NumberOfGames, NumberOfBannerGames, "banner");
    storeIfPresent(*map, BannerRefreshTime, BannerRefreshTime);
    CrossPromotion::bannerSource = source;
    // Testing count inside the condition turns a missing count into an empty loop instead of a
    // return, so the total and the closing steps are still handled.
    for (std::int32_t game = 0; count && game < *count; ++game) {
      const std::string* package = map->find(gameKey(game));
      if (!package) {
        Log::error("promotion banner list: no " + gameKey(game) + " entry");
        break;
      }
      if (CrossPromotion::IsAppInstalled(*package)) continue;
      const std::string imageEntry = (portrait() ? PortBannerImage : landBannerImage) + std::to_string(game);
      const std::string* address = map->find(imageEntry);
      if (!address) {
        Log::error("promotion banner list: no " + imageEntry + " entry; " + *package + " left out");
        continue;
      }
      // Package and address are added together to keep the lists parallel. The address is stored
      // already resolved against this catalogue's source.
      CrossPromotion::bannerPackages.push_back(*package);
      CrossPromotion::bannerLinks.push_back(source.resolve(*address));
    }
    CrossPromotion::totalBannerLinks = static_cast<std::int32_t>(CrossPromotion::bannerLinks.size());
  }
  // The interstitial list and the banner go on also when this list failed.
  startInterstitialListOnce();
  if (CrossPromotion* promotion = CrossPromotion::cp.get()) promotion->RequestBanner();
}

// Works in two passes: the first picks the games and their icon addresses without waiting, the
// second downloads the icons. A failed download, an unreadable catalogue or a missing count ends
// the task before the closing steps.
Task GetSplashLink::GetMoreGameUrl(std::string url) {
  if (listSource_.url != url) listSource_ = mainSource_.named(url);
  const CatalogueSource source = listSource_;
  const WebDownloadPtr download = Web::get(source.catalogueRequest());
  co_await waitFor(download);
  if (!download->error().empty()) {
    Log::error("promotion more-games list: download failed: " + download->error());
    co_return;
  }
  CatalogueParseResult result = manipulateXMLString(download->text());
  if (!result.map) {
    Log::error("promotion more-games list unreadable: " + result.error);
    co_return;
  }
  const CatalogueMap map = *result.map;
  ratingDictionary = std::move(*result.map);
  const std::optional<std::int32_t> count = storedCount(map, NumberOfGames, NumberOfMoreGames, "more-games");
  if (!count) co_return;
  // This is the announced count after the limit, not the length of the icon list. With 5 announced
  // and 2 installed, it is 5 while at most 3 icons follow.
  CrossPromotion::totalMoreGamesLinks = *count;
  // Games to list: every game that is not installed, in catalogue order.
  std::vector<std::pair<std::string, std::string>> toLoad;  // package, icon address
  for (std::int32_t game = 0; game < *count; ++game) {
    const std::string* package = map.find(gameKey(game));
    if (!package) {
      Log::error("promotion more-games list: no " + gameKey(game) + " entry");
      break;
    }
    if (CrossPromotion::IsAppInstalled(*package)) continue;
    const std::string iconEntry = IconImage + std::to_string(game);
    const std::string* address = map.find(iconEntry);
    if (!address) {
      Log::error("promotion more-games list: no " + iconEntry + " entry; " + *package + " left out");
      continue;
    }
    toLoad.emplace_back(*package, *address);
  }
  // One download finishes before the next begins, which keeps catalogue order. If the second of
  // three icons fails, both lists hold the first and third games, at positions 0 and 1.
  for (const auto& [package, address] : toLoad) {
    const WebDownloadPtr icon = Web::get(source.imageRequest(address));
    co_await waitFor(icon);
    if (!icon->image()) {
      Log::error("promotion more-games icon left out (" + address + "): " + icon->error());
      continue;
    }
    // Package and icon join their lists together, so the pair stays parallel.
    CrossPromotion::moreGamePackages.push_back(package);
    CrossPromotion::moreGameLinks.push_back(Sprite::fromImage(icon->image()));
  }
  startInterstitialListOnce();
  // With nothing to list, the more-games button stays hidden.
  if (!CrossPromotion::moreGameLinks.empty()) moreGameDownloadingCcomplete = true;
}

}  // namespace pulp
