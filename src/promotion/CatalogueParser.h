#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "promotion/CatalogueMap.h"

namespace pulp {

/// The outcome of reading one catalogue: the map, or a one-line reason why there is none.
struct CatalogueParseResult {
  std::optional<CatalogueMap> map;  ///< set when the text paired up; owns copies of every key and value
  std::string error;                ///< empty on success, else e.g. "duplicate key \"Game0\""
};

/// Reads catalogue text (a property-list shaped document) into a map. This is a splitter, not an XML
/// reader: the text is cut at every "<key>", "<string>" and "<integer>"; a piece holding "</key>" gives a
/// key, a piece holding "</string>" or "</integer>" gives a value; keys and values pair by position and
/// surplus values are dropped. Text is trimmed, never entity-decoded. Fails when there are fewer values
/// than keys or a key repeats. Writes no log line: the caller decides what a failure means.
CatalogueParseResult manipulateXMLString(std::string_view xmlFile);

/// `text` without the space, tab, CR, LF, VT and FF characters at either end. The view points into `text`.
std::string_view trimCatalogueSpace(std::string_view text);

}  // namespace pulp
