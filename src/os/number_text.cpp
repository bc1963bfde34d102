/*
 * Turns text into a number and accepts it only if std::from_chars uses every character and the
 * result lies within the inclusive bounds; the caller's value is written only then.
 */
#include "os/number_text.h"

#include <charconv>
#include <cmath>

namespace {

// std::from_chars takes a minus sign but not a plus, and never reads past the text's end; a
// plus sign before a minus is still refused.
std::string_view WithoutPlus(std::string_view text) {
  // A lone "+" is kept and "++5" becomes "+5", so both are refused later.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

template <typename Number>
bool ParseWhole(std::string_view text, Number low, Number high, Number& value) {
  text = WithoutPlus(text);
  Number v{};
  // A number too large for the type sets error; "12a" stops at the a, leaving end short.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || v < low ||
      v > high) {
    return false;
  }
  value = v;
  return true;
}

}  // namespace

bool ParseWholeNumber(std::string_view text, long low, long high, long& value) {
  return ParseWhole(text, low, high, value);
}

bool ParseWholeNumber(std::string_view text, int low, int high, int& value) {
  return ParseWhole(text, low, high, value);
}

bool ParseDecimalNumber(std::string_view text, double low, double high, double& value) {
  text = WithoutPlus(text);
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan", and a NaN would pass both range tests, so isfinite is
  // needed.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(v) || v < low || v > high) {
    return false;
  }
  value = v;
  return true;
}

bool ParseDecimalNumber(std::string_view text, double low, double high, float& value) {
  double v = 0;
  // The range is checked on the double, before rounding to float.
  if (!ParseDecimalNumber(text, low, high, v)) return false;
  value = static_cast<float>(v);
  return true;
}
