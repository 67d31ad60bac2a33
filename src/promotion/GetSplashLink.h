#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Registry.h"
#include "platform/Sprite.h"
#include "platform/Task.h"
#include "platform/Web.h"
#include "promotion/CatalogueMap.h"
#include "promotion/CatalogueSource.h"
#include "promotion/DownloadSprite.h"

namespace pulp {

/// A promoted game's entry in a catalogue: "Game<number>" (its store package name).
std::string gameKey(std::int32_t game);

/// The promotion catalogue loader. It lives on a persistent object of the splash scene for the whole run:
/// it creates the promotion lists, downloads the main catalogue once, keeps its "IconLinks" and "NativeAD"
/// entries in the preference store, then walks the preview catalogue game by game (leaving out installed
/// games) and downloads the preview frames of the others. The play scene shows them through ShowPreview and
/// Refresh. The three list loaders, which fill the promotion interstitial, banner and more-games lists from a
/// list catalogue, run only when `startListLoaders` is set.
class GetSplashLink : public Component {
 public:
  /// Most games a catalogue count may announce, and most frames a preview may have: a bigger count from a
  /// download is held here so that no loop runs away.
  static constexpr std::int32_t kMaxGames = 64;
  static constexpr std::int32_t kMaxFrames = 16;
  /// Seconds between two preview frames, and from ShowPreview to the frames being taken.
  static constexpr double kFrameSeconds = 0.5;
  static constexpr double kPreviewDelaySeconds = 0.1;

  // Scene-set fields.
  /// Address of the main catalogue; empty uses the address set with setDefaultCatalogue.
  std::string mainPlistUrl;
  /// Name of the entry that holds a catalogue's game count.
  std::string NumberOfGames = "NumberOfGames";
  /// Time limits of the downloads, in milliseconds.
  std::int32_t connectTimeoutMs = 5000;
  std::int32_t catalogueTimeoutMs = 20000;
  std::int32_t imageTimeoutMs = 30000;
  /// Start the three list loaders once the main catalogue is read, with the list catalogue that the main
  /// catalogue names under "InterstitialLink". Off by default: nothing else starts them.
  bool startListLoaders = false;
  // Entry and store-key names of the list loaders.
  std::string CPF = "CPF";
  std::string NumberOfInterstitialGames = "NumberOfInterstitialGamesVar";
  std::string NumberOfBannerGames = "NumberOfBannerGamesVar";
  std::string NumberOfMoreGames = "NumberOfMoreGamesVar";
  std::string Repeat = "Repeat";
  std::string IntCrossPromoFirst = "IntCrossPromoFirst";
  std::string PortIntImage = "PortIntImage";
  std::string landIntImage = "landIntImage";
  std::string IconImage = "IconImage";
  std::string BannerRefreshTime = "BannerRefreshTime";
  std::string PortBannerImage = "PortBannerImage";
  std::string landBannerImage = "landBannerImage";
  /// Read by no operation; kept as scene settings.
  std::string InterstitialLinks = "InterstitialLinks";
  std::string BannerLinks = "BannerLinks";

  // State of the main catalogue and the list loaders.
  /// The catalogue that a loader parsed last; each parse replaces the whole map.
  CatalogueMap ratingDictionary;
  /// Next game of the interstitial list loader.
  std::int32_t myLocalCounter = 0;

  // State of the preview walk and the preview cycle (integers start at 0, lists empty).
  /// The latest download of the preview catalogue.
  WebDownloadPtr NativeAdLinker;
  /// The latest parse of the preview catalogue.
  CatalogueMap NativeAdDictionary;
  /// Games to load: the catalogue's count less the games left out so far.
  std::int32_t NumberOfAvailableGames = 0;
  /// Games left out so far because they are installed.
  std::int32_t AlreadyInstalled = 0;
  /// Catalogue number of the game being looked at.
  std::int32_t GameNumber = 0;
  /// Games whose frames are all downloaded; also the position in GameList of the game being loaded.
  std::int32_t GamesLoaded = 0;
  /// Frame count of the game being loaded, and the number of the frame being downloaded.
  std::int32_t NoOfImages = 0;
  std::int32_t SpriteCounter = 0;
  /// One frame list per loaded game, in load order, and the package name of each (parallel lists).
  std::vector<DownloadSprite> GameList;
  std::vector<std::string> DownloadedGameLink;
  /// The frames of the game on show, and the position of the next one to show.
  std::vector<Sprite> ActiveGame;
  std::int32_t counter = 0;
  /// Position in GameList of the game on show.
  std::int32_t RandomIndex = 0;
  /// The preview spot (an object with an image); each play scene hands over its own.
  SceneObject spriteRenderer;

  // Class-wide members.
  /// The loader that started last; empty until then.
  static inline ComponentRef<GetSplashLink> getSplashLink;
  /// Every more-games icon is downloaded; the more-games screens wait for it.
  static inline bool moreGameDownloadingCcomplete = false;

  /// The main catalogue address used when the scene sets none, and the folder its file:// addresses must
  /// stay in (empty: the catalogue's own folder). Set by the game binary before the splash scene loads.
  static void setDefaultCatalogue(std::string url, std::string fileRoot);
  /// Puts every class-wide member back to its start value.
  static void resetForTests();

  void onStart() override;

  /// Downloads and reads the main catalogue at `url`, stores its two entries, starts the preview walk.
  Task portLandCheck(std::string url);
  /// One game step of the preview walk: reads the preview catalogue at `url` and looks at game GameNumber.
  Task GetNativeAsLink(std::string url);
  /// One frame step of the preview walk: downloads frame SpriteCounter of game GameNumber from `url`.
  Task GetNativeAdImage(std::string url);
  /// A task that starts the preview of the game at RandomIndex; it replaces any preview cycle running.
  Task ShowPreview();
  /// A task that performs one step of the current preview cycle and schedules the next.
  Task Show();
  /// Switches the preview to another loaded game chosen at random; with one game it shows that one again,
  /// with none it stops the preview.
  void Refresh();

  /// The list loaders: each reads the list catalogue at `url`.
  Task GetInterstitialUrl(std::string url);
  Task GetBannerUrl(std::string url);
  Task GetMoreGameUrl(std::string url);

  /// Whether the preview walk has ended (whether or not previews came of it).
  bool walkEnded() const { return walkEnded_; }

  static void describe(TypeBuilder<GetSplashLink>& type);

 private:
  PromotionLimits limits() const;
  Task showStep(std::uint64_t cycle);
  // The walk ends: previews are offered when at least one game is complete.
  void finishWalk(std::string_view reason);
  // Drops the game being loaded (its frames are incomplete or missing).
  void dropGameInProgress();
  // The three list loaders share one list catalogue; the interstitial one runs at most once per run, as
  // both other loaders start it when they end.
  void startInterstitialListOnce();
  void startListLoadersFrom(const CatalogueMap& mainCatalogue);

  struct DefaultCatalogue {
    std::string url;
    std::string fileRoot;
  };
  static inline DefaultCatalogue defaultCatalogue_;

  CatalogueSource mainSource_;
  CatalogueSource nativeSource_;
  CatalogueSource listSource_;
  std::uint64_t cycle_ = 0;  // the preview cycle in force; an older cycle ends at its next step
  bool walkEnded_ = false;
  bool interstitialListStarted_ = false;
};

}  // namespace pulp
