/*
 * Converts floating-point numbers to their shortest round-trip text and back, in two ways. The
 * printf_numbers versions are always built and work by trial printing and re-reading; the public
 * functions use to_chars and from_chars where the library announces them, and otherwise forward to
 * the printf versions. Both parsers write the output only after the whole text has been accepted,
 * so a failure leaves the caller's value alone.
 */
#include "engine/core/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace engine {

namespace printf_numbers {

namespace {

std::string Printed(const char* format, int precision, double value) {
  // Large enough for the longest plain form: 5e-324 needs 324 decimals, 326 characters in all.
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, value);
  return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<std::size_t>(n)) : "0";
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <class T>
bool Parse(std::string_view text, T& out) {
  // What from_chars refuses and strtod takes: blanks, a '+', a hex number.
  const std::string_view body = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  // The body has lost one leading minus, so a second sign, as in "--1" or "-+1", is refused here.
  // This check also guarantees that body.front() below exists.
  if (body.empty() || body.front() == '+' || body.front() == '-' ||
      std::any_of(text.begin(), text.end(), IsBlank) ||
      (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')))
    return false;
  // The C functions need a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  T value{};
  // Reading a float directly avoids rounding twice, first to double and then to float.
  if constexpr (sizeof(T) == sizeof(float))
    value = std::strtof(copy.c_str(), &end);
  else
    value = std::strtod(copy.c_str(), &end);
  // Stopping early means trailing text, as in "1.5x", so the whole text is refused.
  if (end != copy.c_str() + copy.size()) return false;
  // from_chars refuses a number out of the type's range: one too large, or one too small
  // for anything but zero.
  const bool isWord = std::isalpha(static_cast<unsigned char>(body.front())) != 0;
  // Only digits before the exponent decide whether zero is genuine: "0e-400" is accepted as 0,
  // while "1e-400" has underflowed and is refused. Words such as "inf" skip the range test, since
  // infinity is what they ask for.
  const std::string_view digits = body.substr(0, body.find_first_of("eE"));
  const bool isNonZero = digits.find_first_of("123456789") != std::string_view::npos;
  if (!isWord && (std::isinf(value) || (value == 0 && isNonZero))) return false;
  out = value;
  return true;
}

}  // namespace

std::string ShortestText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // The fewest significant digits that read back to the value...
  int digits = 1;
  std::string scientific;
  // Seventeen significant digits are enough to identify any double, so the loop finds a match by
  // then.
  for (; digits <= 17; ++digits) {
    scientific = Printed("%.*e", digits - 1, value);
    if (std::strtod(scientific.c_str(), nullptr) == value) break;
  }
  // ...written plainly or with an exponent, whichever is shorter (plainly on a tie).
  const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  // Decimals needed are the digits after the first, less the exponent: 1.5 has two digits and
  // exponent 0, giving one decimal. 100000 takes six characters plainly but five as "1e+05", so
  // the exponent form wins.
  const std::string plain = Printed("%.*f", std::max(0, digits - 1 - exponent), value);
  return plain.size() <= scientific.size() ? plain : scientific;
}

bool ParseFloating(std::string_view text, double& out) { return Parse(text, out); }
bool ParseFloating(std::string_view text, float& out) { return Parse(text, out); }

}  // namespace printf_numbers

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

namespace {

template <class T>
bool Parse(std::string_view text, T& out) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A valid number followed by anything else is a failure too, which the error code alone would
  // not show.
  if (ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

}  // namespace

std::string ShortestText(double value) {
  // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}
bool ParseFloating(std::string_view text, double& out) { return Parse(text, out); }
bool ParseFloating(std::string_view text, float& out) { return Parse(text, out); }

#else

std::string ShortestText(double value) { return printf_numbers::ShortestText(value); }
bool ParseFloating(std::string_view text, double& out) { return printf_numbers::ParseFloating(text, out); }
bool ParseFloating(std::string_view text, float& out) { return printf_numbers::ParseFloating(text, out); }

#endif

}  // namespace engine
