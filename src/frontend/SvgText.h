#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace pulp {

/// The size an SVG document declares for itself (its root element's width and height, else its viewBox), in
/// px; nullopt when it declares neither or the text has no root element.
std::optional<Vec2> svgNaturalSize(std::string_view svg);

/// The same document set to rasterise at exactly `width` x `height` pixels: the root element's width and
/// height replaced, a viewBox added when it had none (so the drawing scales instead of being cropped), and
/// the drawing stretched to that box (preserveAspectRatio="none": callers that keep the aspect ask for a size
/// of the right shape). nullopt when the text has no root element or declares no size.
std::optional<std::string> svgResized(std::string_view svg, int width, int height);

/// Rows `firstRow` to `firstRow + rows - 1` of the picture svgResized() gives, as a document of their own
/// (`width` x `rows` pixels, its viewBox the matching slice of the drawing): a big picture is rasterised in
/// bands side by side, and the bands stacked are the whole. nullopt where svgResized() gives none, or the
/// rows are not within the picture.
std::optional<std::string> svgRows(std::string_view svg, int width, int height, int firstRow, int rows);

}  // namespace pulp
