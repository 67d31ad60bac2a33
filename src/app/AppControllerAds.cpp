#include "app/AppControllerAds.h"

// The switch lives inline in the header: every reader sees one value from process start on, without any
// start-up order between translation units.
