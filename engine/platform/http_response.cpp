// What both HTTP clients share: the answer's helpers and the address check.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "engine/platform/http_client.h"
#include "engine/platform/http_text.h"

namespace engine {

namespace http_text {

// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte above
// 0x7f can be.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The result is a view into the caller's text, so that text must outlive it. Text of nothing but
// whitespace gives an empty view.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string SchemeOf(std::string_view url) {
  const auto colon = url.find(':');
  // Whatever stands before the first colon counts if its characters fit, so "localhost:80" yields
  // "localhost", while "/a:b" yields nothing.
  if (colon == std::string_view::npos || colon == 0) return {};
  for (char c : url.substr(0, colon))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  return Lower(url.substr(0, colon));
}

std::string RefusalOf(std::string_view url) {
  const std::string scheme = SchemeOf(url);
  // An http(s) scheme gets here when the rest of the address failed the check, so the scheme is
  // not to blame.
  return scheme.empty() || scheme == "http" || scheme == "https"
             ? "refused a malformed address"
             : "refused an address with scheme '" + scheme + "'";
}

}  // namespace http_text

using http_text::Lower;
using http_text::SchemeOf;
using http_text::Trim;

std::string_view HttpErrorName(HttpError error) noexcept {
  switch (error) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "bad address";
    case HttpError::Refused: return "refused";
    case HttpError::Timeout: return "timeout";
    case HttpError::TooLarge: return "too large";
    case HttpError::CutOff: return "cut off";
    case HttpError::TooManyRedirects: return "too many redirects";
    case HttpError::HttpStatus: return "http status";
    case HttpError::Network: return "network";
  }
  return "network";
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  // Only the wanted name is lowered, since the stored names already are. Of duplicates, the first
  // received wins.
  for (const auto& [key, value] : listHeader)
    if (key == wanted) return value;
  return std::nullopt;
}

std::optional<double> HttpResponse::RetryAfterSeconds(std::int64_t nowUnix) const {
  const auto header = Header("retry-after");
  if (!header) return std::nullopt;
  const std::string_view text = Trim(*header);
  if (text.empty()) return std::nullopt;
  std::int64_t seconds = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The number must fill the whole text: "120" gives 120 and "-5" gives 0, while "12x" or an
  // overflowing number falls through to the date parse.
  if (ec == std::errc() && end == text.data() + text.size())
    return static_cast<double>(std::max<std::int64_t>(0, seconds));
  std::tm tm{};
  const std::string copy(text);
  // Parsing stops after the seconds, so a trailing " GMT" is left unread; timegm then takes the
  // fields as UTC.
  const char* parsed = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S", &tm);
  if (!parsed) return std::nullopt;
  const std::int64_t when = static_cast<std::int64_t>(timegm(&tm));
  // A date already past gives 0, not a negative wait.
  return static_cast<double>(std::max<std::int64_t>(0, when - nowUnix));
}

bool HttpClient::IsAllowedUrl(std::string_view url) {
  const std::string scheme = SchemeOf(url);
  if (scheme != "http" && scheme != "https") return false;
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
  const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (authority.empty() || authority.front() == ':' || authority.front() == '@') return false;
  // Spaces, control characters and DEL are refused anywhere in the address; bytes above 0x7f pass.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace engine
