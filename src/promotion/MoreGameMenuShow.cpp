/*
 * Keeps checking a class-wide flag until the more-games icons are ready, then enables the button's
 * images and control and starts cycling its picture. Each step schedules its own successor by
 * name, so a pending call has to be cancelled before a chain is started again. The icons are read
 * from the shared promotion list at each step.
 */
#include "promotion/MoreGameMenuShow.h"

#include "platform/Ui.h"
#include "promotion/CrossPromotion.h"
#include "promotion/GetSplashLink.h"

namespace pulp {
namespace {

void enableImage(SceneObject object) {
  if (Image* image = object.get<Image>()) image->setEnabled(true);
}

}  // namespace

void MoreGameMenuShow::onEnable() {
  ShowWhenReady();
}

void MoreGameMenuShow::ShowWhenReady() {
  // Another enable while a check or an icon cycle is pending replaces it, so the pace stays one per 5 s.
  cancelInvoke("ShowWhenReady");
  if (!GetSplashLink::moreGameDownloadingCcomplete) {
    invoke("ShowWhenReady", kPollSeconds);
    return;
  }
  const SceneObject parent = object().parent();
  enableImage(parent);
  if (Button* button = parent.get<Button>()) button->setEnabled(true);
  enableImage(parent.child(1));
  enableImage(object());
  cancelInvoke("RepeatImage");
  RepeatImage();
}

void MoreGameMenuShow::RepeatImage() {
  const auto& icons = CrossPromotion::moreGameLinks;
  if (icons.empty()) return;
  Image* image = object().get<Image>();
  // Past the end, the first icon is shown and 1 becomes the next position. With three icons the
  // order is 0, 1, 2, 0, 1; with one icon, that icon stays.
  if (changeImage < 0 || static_cast<std::size_t>(changeImage) >= icons.size()) {
    if (image) image->sprite = icons.front();
    changeImage = 1;
  } else {
    if (image) image->sprite = icons[static_cast<std::size_t>(changeImage)];
    ++changeImage;
  }
  invoke("RepeatImage", kIconSeconds);
}

void MoreGameMenuShow::describe(TypeBuilder<MoreGameMenuShow>& type) {
  type.field("changeImage", &MoreGameMenuShow::changeImage)
      .op("ShowWhenReady", &MoreGameMenuShow::ShowWhenReady)
      .op("RepeatImage", &MoreGameMenuShow::RepeatImage);
}

}  // namespace pulp
