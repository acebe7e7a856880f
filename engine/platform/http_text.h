#pragma once
// Text helpers both HTTP clients share (libcurl's natively, fetch's in the browser).
#include <string>
#include <string_view>

namespace engine::http_text {

[[nodiscard]] std::string Lower(std::string_view text);
[[nodiscard]] std::string_view Trim(std::string_view text);
// The scheme of an address, lower case; empty when there is none.
[[nodiscard]] std::string SchemeOf(std::string_view url);
// Why an address HttpClient::IsAllowedUrl refused is not fetched, for the log and errorText.
[[nodiscard]] std::string RefusalOf(std::string_view url);

}  // namespace engine::http_text
