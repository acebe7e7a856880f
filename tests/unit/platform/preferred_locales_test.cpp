// The system's preferred languages, from the locale variables in their order of precedence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/preferred_locales.h"

namespace {

// Sets the variables for the test's length and puts the old values back.
class Environment {
 public:
  // An absent optional unsets the variable, while an empty string sets it to empty; the two are
  // different cases for the code under test.
  explicit Environment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      // The old value is copied into a string because a later setenv or unsetenv may invalidate
      // the pointer that getenv returned.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  }
  ~Environment() {
    for (const auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PreferredLocales, LanguageListFirstThenLcAllLcMessagesAndLang) {
  // The empty entries after "pt" must give no locale, and the unset LC_ALL is passed over, so
  // LC_MESSAGES comes third.
  Environment env({{"LANGUAGE", "pt_BR:pt::"},
                   {"LC_ALL", std::nullopt},
                   {"LC_MESSAGES", "de_DE.UTF-8"},
                   {"LANG", "fr_FR.UTF-8"}});
  const std::vector<std::string> locales = engine::PreferredLocales();
  // More locales may follow the four; just the front of the list is fixed here.
  ASSERT_GE(locales.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(locales.begin(), locales.begin() + 4),
            (std::vector<std::string>{"pt_BR", "pt", "de_DE.UTF-8", "fr_FR.UTF-8"}));
}

TEST(PreferredLocales, LcAllComesBeforeLang) {
  // LC_MESSAGES is set but empty and must add nothing, which leaves LANG in second place.
  Environment env({{"LANGUAGE", std::nullopt},
                   {"LC_ALL", "it_IT.UTF-8"},
                   {"LC_MESSAGES", ""},
                   {"LANG", "es_ES.UTF-8"}});
  const std::vector<std::string> locales = engine::PreferredLocales();
  ASSERT_GE(locales.size(), 2u);
  EXPECT_EQ(locales[0], "it_IT.UTF-8");
  EXPECT_EQ(locales[1], "es_ES.UTF-8");
}

}  // namespace
