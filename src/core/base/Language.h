// The language of the texts the core shows: the log, message boxes, status panels and the
// captions it sets. Chinese is the system's own; English comes from one compiled table keyed by
// the Chinese text. A text with numbers, addresses or file names is looked up as its format (the
// key is the exact Chinese format string), so the same code fills in the values in both
// languages. Nothing written to a file or sent to the programmer is ever translated.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tarkon {

enum class Language { Chinese, English };

// The text in the language: the key itself for Chinese, the English text otherwise (or the key
// when the table has none, which the table's test rules out for every key the code uses).
// A format passed through it is still checked against its arguments by the compiler.
[[gnu::format_arg(2)]] const char* Translate(Language language, const char* chinese);

// "zh" or "en" (as typed on a command line, letter case ignored); nothing for anything else.
std::optional<Language> ParseLanguage(std::string_view name);

// The English table, sorted by key, for review and for its test.
struct CatalogueEntry {
  std::string_view chinese;
  const char* english;
};
std::span<const CatalogueEntry> EnglishCatalogue();

}  // namespace tarkon
