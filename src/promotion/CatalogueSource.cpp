/*
 * Turns the address of a catalogue, and the addresses written in it, into download requests that
 * carry the right limits and reach. A source starts in configured() or is derived by named(). Its
 * url is then the base that resolve() reads other addresses against, and its fileRoot alone
 * decides whether request() admits file addresses. The free functions do the text work by cutting
 * views of the address, without a full URL parser.
 */
#include "promotion/CatalogueSource.h"

#include <cctype>
#include <utility>

namespace pulp {
namespace {

constexpr std::string_view kFileScheme = "file";

// Where the scheme's colon is, or npos when the text does not start with a scheme (letter, then letters,
// digits, '+', '-' or '.').
std::size_t schemeEnd(std::string_view url) {
  // The casts to unsigned char are needed because the cctype functions are undefined for negative
  // char values.
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front()))) return std::string_view::npos;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::string_view::npos;
  }
  return std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in one pass, so text made by decoding is not decoded again: "%2541" becomes "%41". A '%'
// without two hex digits after it is copied as it stands.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The folder of a file:// address as a local path ("/a/b/" for "file:///a/b/main.xml").
std::string folderOfFileUrl(std::string_view url) {
  // Callers pass a url whose scheme is already known to be file. The host, if there is one, is
  // skipped and does not become part of the folder.
  std::string_view rest = url.substr(schemeEnd(url) + 1);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t pathStart = rest.find('/');
    rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  // The last slash is looked for before decoding, so a "%2F" in the file name does not count as a
  // folder boundary. Without any slash ("file:main.xml") the folder is empty, and request() then
  // leaves the file scheme out.
  const std::size_t slash = rest.rfind('/');
  return slash == std::string_view::npos ? std::string() : percentDecoded(rest.substr(0, slash + 1));
}

}  // namespace

std::string addressScheme(std::string_view url) {
  const std::size_t end = schemeEnd(url);
  if (end == std::string_view::npos) return {};
  std::string scheme(url.substr(0, end));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::string resolveAddress(std::string_view base, std::string_view address) {
  if (address.empty()) return {};
  if (schemeEnd(address) != std::string_view::npos) return std::string(address);
  const std::size_t colon = schemeEnd(base);
  if (colon == std::string_view::npos) return std::string(address);  // no base to read it against
  const std::string_view scheme = base.substr(0, colon + 1);         // "https:"
  if (address.starts_with("//")) return std::string(scheme) + std::string(address);
  // Authority: "//host:port" after the scheme, when there is one.
  std::string_view rest = base.substr(colon + 1);
  std::string_view authority;
  if (rest.starts_with("//")) {
    // The search starts at 2 to step over the two slashes that open the authority.
    const std::size_t pathStart = rest.find_first_of("/?#", 2);
    authority = rest.substr(0, pathStart);
    rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
  }
  const std::string origin = std::string(scheme) + std::string(authority);
  if (address.starts_with('/')) return origin + std::string(address);
  const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  // A base that has only a host gets "/" as its folder; otherwise the host and the file name would
  // run together. With the base path "/a/b.xml?x=1" the folder is "/a/", so "c.png" ends in
  // "/a/c.png".
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash + 1);
  return origin + std::string(folder) + std::string(address);
}

CatalogueSource CatalogueSource::configured(std::string url, std::string fileRoot, PromotionLimits limits) {
  CatalogueSource source;
  // Must run before url is moved from below. For any other scheme the fileRoot passed in is
  // ignored and the member stays empty.
  if (addressScheme(url) == kFileScheme) source.fileRoot = fileRoot.empty() ? folderOfFileUrl(url) : fileRoot;
  source.url = std::move(url);
  source.limits = limits;
  return source;
}

std::string CatalogueSource::resolve(std::string_view address) const {
  return resolveAddress(url, address);
}

CatalogueSource CatalogueSource::named(std::string_view address) const {
  CatalogueSource other;
  other.url = resolve(address);
  // Both conditions matter: a downloaded catalogue that names a file address yields a source with
  // an empty fileRoot, whose requests do not list the file scheme.
  if (!fileRoot.empty() && addressScheme(other.url) == kFileScheme) other.fileRoot = fileRoot;
  other.limits = limits;
  return other;
}

WebRequest CatalogueSource::catalogueRequest() const {
  return request(url, WebBodyKind::Text);
}

WebRequest CatalogueSource::imageRequest(std::string_view address) const {
  return request(resolve(address), WebBodyKind::Image);
}

WebRequest CatalogueSource::request(std::string absoluteUrl, WebBodyKind kind) const {
  WebRequest r;
  r.url = std::move(absoluteUrl);
  r.kind = kind;
  r.connectTimeoutMs = limits.connectTimeoutMs;
  if (kind == WebBodyKind::Image) {
    r.maxBytes = limits.imageBytes;
    r.totalTimeoutMs = limits.imageTimeoutMs;
    r.maxImageSide = limits.maxImageSide;
  } else {
    r.maxBytes = limits.catalogueBytes;
    r.totalTimeoutMs = limits.catalogueTimeoutMs;
  }
  r.schemes = {"http", "https"};
  // A bundled catalogue keeps http and https as well, so it can mix local and web images.
  if (!fileRoot.empty()) {
    r.schemes.emplace_back(kFileScheme);
    r.fileRoot = fileRoot;
  }
  return r;
}

}  // namespace pulp
