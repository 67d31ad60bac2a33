#pragma once
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/WebDownloads.h"
#include "promotion/CatalogueParser.h"
#include "promotion/CatalogueSource.h"

namespace pulp::tools {

/// A catalogue as the game would read it: the map as JSON text, or the one-line reason the game gives up.
struct CatalogueDump {
  bool ok = false;
  std::string json;    ///< an object of the map's pairs in document order, values as the parser keeps them
  std::string reason;  ///< the download's error text or the parser's error
};

/// The address a dump-catalogue argument stands for: a URL as it is, a local path as a file:// URL of its
/// absolute form.
inline std::string catalogueAddress(std::string_view argument) {
  if (!addressScheme(argument).empty()) return std::string(argument);
  std::error_code ignored;
  const std::string path = std::filesystem::absolute(std::filesystem::path(argument), ignored).string();
  std::string url = "file://";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

/// Fetches the catalogue at `argument` (a local path, a file:// URL or an http(s) URL) the way the catalogue
/// loader fetches its configured address: through the engine's downloads with the promotion limits (1 MiB,
/// 20 s; a file:// catalogue may only be read inside its own folder), then reads it with the game's parser.
inline CatalogueDump dumpCatalogue(std::string_view argument) {
  const CatalogueSource source =
      CatalogueSource::configured(catalogueAddress(argument), "", PromotionLimits{});
  WebDownloads downloads;
  const WebDownloadPtr download = downloads.start(source.catalogueRequest());
  while (!download->done()) {
    downloads.waitForActivity(100);
    downloads.poll();
  }
  CatalogueDump dump;
  if (!download->error().empty()) {
    dump.reason = download->error();
    return dump;
  }
  CatalogueParseResult parsed = manipulateXMLString(download->text());
  if (!parsed.map) {
    dump.reason = parsed.error;
    return dump;
  }
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const CatalogueMap::Entry& entry : *parsed.map) object[entry.key] = entry.value;
  // JSON holds text only: bytes that are not UTF-8 show as U+FFFD.
  dump.json = object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  dump.ok = true;
  return dump;
}

/// dump-catalogue as a command: the JSON on `out` and 0, or the reason on `err` and 1.
inline int runDumpCatalogue(std::string_view argument, std::ostream& out, std::ostream& err) {
  const CatalogueDump dump = dumpCatalogue(argument);
  if (!dump.ok) {
    err << dump.reason << '\n';
    return 1;
  }
  out << dump.json << '\n';
  return 0;
}

}  // namespace pulp::tools
