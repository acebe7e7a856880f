#pragma once
#include <string>
#include <string_view>

// Floating-point numbers to and from text, as std::to_chars and std::from_chars do them: the
// shortest text that reads back to the same value, and a whole text read exactly (no blanks,
// no '+', no hex). The browser build's standard library lacks their floating-point forms.
namespace engine {

[[nodiscard]] std::string ShortestText(double value);
// False, leaving `out` alone, unless all of `text` is one number.
[[nodiscard]] bool ParseFloating(std::string_view text, double& out);
[[nodiscard]] bool ParseFloating(std::string_view text, float& out);

// The same through printf and strtod, which the functions above use where the standard
// library has no floating-point to_chars (tests hold the two to the same answers).
namespace printf_numbers {
[[nodiscard]] std::string ShortestText(double value);
[[nodiscard]] bool ParseFloating(std::string_view text, double& out);
[[nodiscard]] bool ParseFloating(std::string_view text, float& out);
}  // namespace printf_numbers

}  // namespace engine
