#pragma once
// The user's languages in order of preference, as language tags ("zh-CN", "en"): those the application
// or a test set, else the LANGUAGE list of the environment (colon-separated, as gettext reads it), else
// the current locale's language.

#include <string>
#include <vector>

namespace fnd {

std::vector<std::string> preferredLanguages();
void setPreferredLanguages(std::vector<std::string> languages);
// Back to the environment's.
void resetPreferredLanguages();

}  // namespace fnd
