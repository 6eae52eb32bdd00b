/*
 * Builds the language list from the environment on each call, unless an override is set. The
 * entries of LANGUAGE come first, then the one locale in force, with repeats dropped and "en"
 * standing in when nothing names a language. The mutex guards only the override.
 */
#include "platform/foundation/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace Foundation {

namespace {

std::mutex s_overrideMutex;
// Disengaged means the environment is used; an engaged but empty list is returned as it is,
// without the "en" fallback.
std::optional<std::vector<std::string>> s_override;

// "ru_RU.UTF-8@euro" -> "ru-RU"; the C and POSIX locales name no language.
std::optional<std::string> languageTag(std::string locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return std::nullopt;
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

void appendUnique(std::vector<std::string>& list, const std::string& tag)
{
    if (std::find(list.begin(), list.end(), tag) == list.end())
        list.push_back(tag);
}

} // namespace

std::vector<std::string> PreferredLanguages::list()
{
    {
        std::lock_guard lock(s_overrideMutex);
        if (s_override)
            return *s_override;
    }
    std::vector<std::string> languages;
    if (const char* language = std::getenv("LANGUAGE"); language && *language) {
        std::string list = language;
        size_t start = 0;
        // Empty entries yield no tag and are skipped. "de_DE::en" gives "de-DE" and "en".
        while (start <= list.size()) {
            auto end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            if (auto tag = languageTag(list.substr(start, end - start)))
                appendUnique(languages, *tag);
            start = end + 1;
        }
    }
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        if (auto tag = languageTag(value))
            appendUnique(languages, *tag);
        // The first variable that is set decides, even when it names no language: with LC_ALL as
        // "C", LANG is not consulted.
        break;
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

void PreferredLanguages::setOverride(std::optional<std::vector<std::string>> languages)
{
    std::lock_guard lock(s_overrideMutex);
    s_override = std::move(languages);
}

} // namespace Foundation
