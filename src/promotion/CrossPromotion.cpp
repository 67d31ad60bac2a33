/*
 * Runs a promotion interstitial and a rotating banner from lists of packages and images shared by
 * the whole class. For both, a request step picks the next entry, drops it if that game is
 * installed and otherwise gets its image ready; a show step puts the ready image on screen.
 * Closing the interstitial moves on to the next entry, while the banner is moved on by a timer
 * that calls ShowBanner again. The lists and their totals must be filled before a request does
 * anything.
 */
#include "promotion/CrossPromotion.h"

#include <algorithm>
#include <optional>

#include "app/AppControllerAds.h"
#include "app/StoreLinks.h"
#include "gameplay/PrefKeys.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/InstalledApps.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "promotion/CatalogueNumbers.h"

namespace pulp {
namespace {

constexpr int kBannerSlot = 1;
constexpr int kInterstitialPanel = 2;
// The comparison is exact, so a stored "True" or "1" counts as off.
constexpr std::string_view kTrue = "true";

bool storedTrue(std::string_view key) {
  return Prefs::getString(key) == kTrue;
}

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// one.
bool hasEntry(const auto& list, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

// Empties the lists alone. Totals and positions keep their values, so the methods below ask
// hasEntry before they index a list.
void CrossPromotion::newLists() {
  interstitialPackages = {};
  interstitalLinks = {};
  moreGamePackages = {};
  moreGameLinks = {};
  bannerLinks = {};
  bannerPackages = {};
}

void CrossPromotion::resetForTests() {
  newLists();
  totalInterstitialLinks = 0;
  totalBannerLinks = 0;
  totalMoreGamesLinks = 0;
  bannerSource = {};
  cp = {};
  linkNumber = 0;
  LoadedInst = {};
  InterstitialShowed = false;
  // RequestBanner steps forward before it reads, so -1 makes entry 0 the first one used.
  bannerlinkNumber = -1;
  bannerShownID = 0;
  LoadedBanner = {};
  BannerShowed = false;
  BannerFirstTime = 0;
  bannerFailuresInARow_ = 0;
}

bool CrossPromotion::IsAppInstalled(std::string bundleID) {
  if (!AppControllerAds::PutOffLogs) Log::line(" ********LaunchOtherApp ");
  const LaunchQuery answer = InstalledApps::query(bundleID);
  // A failed query answers false, so the caller keeps the entry and goes on to offer it instead of
  // dropping it.
  if (!answer.error.empty()) {
    Log::line("exception" + answer.error);
    return false;
  }
  Log::line("App Is Installed");
  return answer.launchable;
}

void CrossPromotion::onStart() {
  object().markPersistent();
  cp = this;
}

void CrossPromotion::onUpdate() {
  // Every press schedules its own cancel.
  if (App::backKeyDown() && InterstitialShowed) invoke("CancelInterstitial", kBackCancelSeconds);
}

void CrossPromotion::openStorePage(const std::vector<std::string>& packages, std::int32_t index) {
  if (!hasEntry(packages, index)) {
    Log::error("promotion: no game at " + std::to_string(index) + " to open");
    return;
  }
  App::openUrl(marketLink(packages[static_cast<std::size_t>(index)]));
}

// The interstitial.

void CrossPromotion::RequestInterstitial() {
  Log::line("Problem is here " + std::to_string(totalInterstitialLinks) + "  " + std::to_string(linkNumber));
  // A total of zero switches the interstitial off, whether the list is empty or was used up with
  // Repeat off.
  if (totalInterstitialLinks < 1) return;
  // linkNumber equals the total once the last entry has been used, for instance 3 with three
  // entries. Repeat then starts again at 0; without it the total is set to 0, which makes later
  // requests return at the check above.
  if (linkNumber == totalInterstitialLinks) {
    if (storedTrue(PrefKeys::Repeat.name)) {
      Log::line("Repeat is On");
      linkNumber = 0;
    } else {
      Log::line("Repeat is offf");
      totalInterstitialLinks = 0;
      Log::line("Function is no called");
      return;
    }
  }
  if (!hasEntry(interstitialPackages, linkNumber)) {
    Log::error("promotion: no interstitial entry at " + std::to_string(linkNumber));
    return;
  }
  // An installed game is removed and UpdateIntList calls back into this method. Each round
  // shortens the list by one, so the recursion ends at a game that is not installed or at the end
  // of the list.
  if (IsAppInstalled(interstitialPackages[static_cast<std::size_t>(linkNumber)])) {
    Log::line("if : " + std::to_string(linkNumber));
    UpdateIntList(linkNumber);
  } else {
    Log::line("Interstitial : " + std::to_string(linkNumber));
    LoadingInterstitial();
  }
}

// No download happens here: the list already holds sprites. The old image is cleared first, so a
// missing entry leaves InterstitialIsLoaded false.
void CrossPromotion::LoadingInterstitial() {
  LoadedInst = {};
  Log::line("Interstitial Loaded " + std::to_string(linkNumber) + "   " +
            std::to_string(interstitalLinks.size()));
  if (hasEntry(interstitalLinks, linkNumber))
    LoadedInst = interstitalLinks[static_cast<std::size_t>(linkNumber)];
}

bool CrossPromotion::InterstitialIsLoaded() {
  return !LoadedInst.empty();
}

bool CrossPromotion::InterstitialShowing() {
  return InterstitialShowed;
}

void CrossPromotion::UpdateIntList(std::int32_t index) {
  if (!hasEntry(interstitalLinks, index) || !hasEntry(interstitialPackages, index)) {
    Log::error("promotion: no interstitial entry " + std::to_string(index) + " to drop");
    return;
  }
  // Both lists lose the same position, which keeps images and packages paired. linkNumber stays
  // put because the next entry slides into the gap: dropping entry 0 of three leaves the former
  // entry 1 at position 0.
  interstitalLinks.erase(interstitalLinks.begin() + index);
  interstitialPackages.erase(interstitialPackages.begin() + index);
  // The total has to be renewed before the request below, which compares linkNumber with it.
  totalInterstitialLinks = static_cast<std::int32_t>(interstitalLinks.size());
  RequestInterstitial();
}

// Shows an image only if one was ready beforehand. If not, this call just prepares one, and a
// later call has to show it.
void CrossPromotion::ShowInterstitial() {
  Log::line("if");
  if (storedTrue(PrefKeys::CPF.name)) {
    if (InterstitialIsLoaded()) {
      ShowCustomInterstitial();
    } else {
      RequestInterstitial();
    }
  } else {
    Log::line("else");
  }
}

void CrossPromotion::ShowCustomInterstitial() {
  Log::line("Problem is here");
  if (!InterstitialIsLoaded()) return;
  // Everything the steps need is checked before the sound goes off, so a failure never leaves the game mute.
  if (!hasEntry(interstitialPackages, linkNumber)) {
    Log::line("Error no interstitial entry at " + std::to_string(linkNumber));
    return;
  }
  const SceneObject panel = object().child(kInterstitialPanel);
  Image* picture = panel.get<Image>();
  if (!picture) {
    Log::line("Error the interstitial panel (child 2) has no image");
    return;
  }
  Log::line("Custom InterstitialLog: market://details?id=" +
            interstitialPackages[static_cast<std::size_t>(linkNumber)] + "    " + std::to_string(linkNumber));
  // The sound stays off until ClickInterstitial or CancelInterstitial turns it on again.
  setVolumeOfAllAudioSources(0);
  InterstitialShowed = true;
  // This also cancels the scheduled ShowBanner, so the timer does not bring the banner back while
  // the panel is up.
  HideBanner();
  panel.setActive(true);
  picture->overrideSprite = LoadedInst;
  // The image is used up by showing it; the next show needs a new request.
  LoadedInst = {};
}

void CrossPromotion::ClickInterstitial() {
  LoadedInst = {};
  // The store page is opened before linkNumber moves on, since the entry on screen is the one at
  // the current position.
  openStorePage(interstitialPackages, linkNumber);
  setVolumeOfAllAudioSources(1);
  App::setAudioListenerEnabled(true);
  InterstitialShowed = false;
  ++linkNumber;
  RequestInterstitial();
  object().child(kInterstitialPanel).setActive(false);
}

// Ends the interstitial as a click does, but opens no store page. The package is looked up before
// linkNumber moves, so the log names the entry being left.
void CrossPromotion::CancelInterstitial() {
  const std::string package = hasEntry(interstitialPackages, linkNumber)
                                  ? interstitialPackages[static_cast<std::size_t>(linkNumber)]
                                  : "";
  Log::line("Interstitial Value CLicked " + std::to_string(linkNumber) + "    " + package);
  ++linkNumber;
  LoadedInst = {};
  Log::line("Problem is here " + std::to_string(linkNumber));
  setVolumeOfAllAudioSources(1);
  if (!AppControllerAds::PutOffLogs) Log::line("Interstial is canceled");
  App::setAudioListenerEnabled(true);
  InterstitialShowed = false;
  object().child(kInterstitialPanel).setActive(false);
  RequestInterstitial();
}

// Hides the panel and nothing more: the sound, InterstitialShowed and linkNumber are dealt with in
// ClickInterstitial and CancelInterstitial.
void CrossPromotion::HideInterstitial() {
  object().child(kInterstitialPanel).setActive(false);
}

// The banner.

void CrossPromotion::RequestBanner() {
  Log::line("Requesting Banner " + std::to_string(totalBannerLinks));
  if (totalBannerLinks < 1) return;
  ++bannerlinkNumber;
  // Wraps round without asking for Repeat, unlike the interstitial. With three entries the
  // positions run 0, 1, 2, 0.
  if (bannerlinkNumber >= totalBannerLinks) bannerlinkNumber = 0;
  if (!hasEntry(bannerPackages, bannerlinkNumber) || !hasEntry(bannerLinks, bannerlinkNumber)) {
    Log::error("promotion: no banner entry at " + std::to_string(bannerlinkNumber));
    return;
  }
  if (IsAppInstalled(bannerPackages[static_cast<std::size_t>(bannerlinkNumber)])) {
    UpdateBannerList(bannerlinkNumber);
  } else {
    startTask(bannerImageLoading(bannerLinks[static_cast<std::size_t>(bannerlinkNumber)]));
  }
}

void CrossPromotion::UpdateBannerList(std::int32_t index) {
  if (!hasEntry(bannerLinks, index) || !hasEntry(bannerPackages, index)) {
    Log::error("promotion: no banner entry " + std::to_string(index) + " to drop");
    return;
  }
  bannerLinks.erase(bannerLinks.begin() + index);
  bannerPackages.erase(bannerPackages.begin() + index);
  totalBannerLinks = static_cast<std::int32_t>(bannerLinks.size());
  // With no entry left there is nothing to rotate, so the timer and the visible banner go too. The
  // request that follows then returns at its first check.
  if (totalBannerLinks == 0) {
    cancelInvoke("ShowBanner");
    HideBanner();
  }
  RequestBanner();
  Log::line("Updating Banner list" + std::to_string(bannerLinks.size()));
}

// The url is taken by value because the task outlives the call, and UpdateBannerList may erase the
// list's own string during the download.
Task CrossPromotion::bannerImageLoading(std::string url) {
  const WebDownloadPtr download = Web::get(bannerSource.imageRequest(url));
  co_await waitFor(download);
  if (!download->image()) {
    Log::error("promotion banner image failed (" + url + "): " + download->error());
    // Before the first banner is up, try the next entry, once round the list at most.
    if (BannerFirstTime == 0 && ++bannerFailuresInARow_ < totalBannerLinks) RequestBanner();
    co_return;
  }
  // Only failures in a row count. With three entries, the first and second failure each request
  // another image and the third does not.
  bannerFailuresInARow_ = 0;
  LoadedBanner = Sprite::fromImage(download->image());
  if (!AppControllerAds::PutOffLogs) Log::line("Banner : " + std::to_string(download->image()->width));
  if (BannerFirstTime == 0) {
    // Set before ShowBanner, which requests the following image at once; that one must wait for
    // the timer instead of showing itself as a first banner.
    BannerFirstTime = 1;
    if (BannerIsLoaded()) ShowBanner();
  }
}

bool CrossPromotion::BannerIsLoaded() {
  return !LoadedBanner.empty();
}

bool CrossPromotion::BannerShowing() {
  return BannerShowed;
}

void CrossPromotion::ShowBanner() {
  const SceneObject slot = object().child(kBannerSlot);
  if (totalBannerLinks < 1) {
    slot.setActive(false);
    return;
  }
  const std::string package = hasEntry(bannerPackages, bannerlinkNumber)
                                  ? bannerPackages[static_cast<std::size_t>(bannerlinkNumber)]
                                  : "";
  Log::line("Banner Link: market://details?id=" + package);
  Log::line(" BSShownTime Time :" + std::to_string(bannerlinkNumber));
  slot.setActive(false);
  // Cancels the pending call when ShowBanner is called ahead of time, so two timers do not run
  // side by side.
  cancelInvoke("ShowBanner");
  if (!BannerIsLoaded()) {
    BannerShowed = false;
    RequestBanner();
    return;
  }
  BannerShowed = true;
  // The request at the end of this method moves bannerlinkNumber on to the next image. ClickBanner
  // therefore needs its own note of the entry on screen.
  bannerShownID = bannerlinkNumber;
  if (Image* picture = slot.get<Image>()) picture->sprite = LoadedBanner;
  LoadedBanner = {};
  ShowBannerVisual();
  // Read anew for each banner, so a changed setting takes effect the next time one is shown.
  const std::string stored = Prefs::getString(PrefKeys::BannerRefreshTime.name);
  std::int32_t seconds = kDefaultBannerSeconds;
  if (const std::optional<std::int32_t> parsed = strictInt(stored)) {
    // The range keeps the timer sensible: a stored "0" gives 1 second and "5000" gives 3600.
    seconds = std::clamp(*parsed, kMinBannerSeconds, kMaxBannerSeconds);
  } else {
    Log::error("promotion: BannerRefreshTime \"" + stored + "\" is not a number; " +
               std::to_string(kDefaultBannerSeconds) + " s it is");
  }
  invoke("ShowBanner", seconds);
  // Fetches the next image while this one is on screen. It has to come after LoadedBanner was
  // handed to the slot and emptied.
  RequestBanner();
}

void CrossPromotion::ShowBannerVisual() {
  object().child(kBannerSlot).setActive(true);
}

void CrossPromotion::ClickBanner() {
  Log::line("BSClicked Time :" + std::to_string(bannerlinkNumber));
  openStorePage(bannerPackages, bannerShownID);
}

// Stops the rotation as well as hiding the slot. An image already loaded is kept, ready for the
// next ShowBanner.
void CrossPromotion::HideBanner() {
  BannerShowed = false;
  cancelInvoke("ShowBanner");
  object().child(kBannerSlot).setActive(false);
}

// "ShowBanner" and "CancelInterstitial" are also spelled out in the invoke and cancelInvoke calls
// above, so a rename has to cover both places.
void CrossPromotion::describe(TypeBuilder<CrossPromotion>& type) {
  type.op("RequestInterstitial", &CrossPromotion::RequestInterstitial)
      .op("InterstitialIsLoaded", &CrossPromotion::InterstitialIsLoaded)
      .op("ShowInterstitial", &CrossPromotion::ShowInterstitial)
      .op("InterstitialShowing", &CrossPromotion::InterstitialShowing)
      .op("ClickInterstitial", &CrossPromotion::ClickInterstitial)
      .op("CancelInterstitial", &CrossPromotion::CancelInterstitial)
      .op("HideInterstitial", &CrossPromotion::HideInterstitial)
      .op("UpdateIntList", &CrossPromotion::UpdateIntList)
      .op("RequestBanner", &CrossPromotion::RequestBanner)
      .op("BannerIsLoaded", &CrossPromotion::BannerIsLoaded)
      .op("ShowBanner", &CrossPromotion::ShowBanner)
      .op("BannerShowing", &CrossPromotion::BannerShowing)
      .op("ClickBanner", &CrossPromotion::ClickBanner)
      .op("HideBanner", &CrossPromotion::HideBanner)
      .op("UpdateBannerList", &CrossPromotion::UpdateBannerList);
}

}  // namespace pulp
