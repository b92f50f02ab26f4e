// The English table against the code: every Chinese text the core, the command line and the
// simulator can show has an English text with the same printf conversions, and the table holds
// nothing the code no longer says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/Language.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;

bool HasNonAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The printf conversions of a format, in order ("%zu", "%.*s", "%08llX"); "%%" is none.
std::vector<std::string> Conversions(std::string_view format) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < format.size() &&
           std::string_view("-+ #0123456789.*hljztL").find(format[end]) != std::string_view::npos) {
      ++end;
    }
    found.emplace_back(format.substr(i, end - i + 1));
    i = end;
  }
  return found;
}

// The string literals of a C++ source whose text is not plain ASCII, with adjacent literals
// joined as the compiler joins them and simple escapes resolved; comments are skipped.
std::vector<std::string> NonAsciiLiterals(const std::string& source) {
  std::vector<std::string> literals;
  std::string current;
  bool open = false;  // a literal ended and only blanks followed so far
  std::size_t i = 0;
  const auto close = [&] {
    if (open && HasNonAscii(current)) literals.push_back(current);
    current.clear();
    open = false;
  };
  while (i < source.size()) {
    const char c = source[i];
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      i = source.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      i = source.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
      continue;
    }
    if (c == '\'') {
      // A digit separator (0x1'0000) or a character literal.
      if (i > 0 && std::isalnum(static_cast<unsigned char>(source[i - 1]))) {
        ++i;
        continue;
      }
      close();
      ++i;
      while (i < source.size() && source[i] != '\'') i += source[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    if (c == '"') {
      ++i;
      while (i < source.size() && source[i] != '"') {
        if (source[i] == '\\' && i + 1 < source.size()) {
          const char e = source[i + 1];
          current += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          i += 2;
        } else {
          current += source[i++];
        }
      }
      ++i;
      open = true;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) close();
    ++i;
  }
  close();
  return literals;
}

// Every non-ASCII literal of the sources that show texts, with the file that holds it; the
// table's own file is what is checked against them.
std::map<std::string, std::string> UsedTexts() {
  std::map<std::string, std::string> used;
  for (const char* dir : {"core", "cli", "sim"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARKON_SOURCE_DIR) / dir)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      if (entry.path().filename() == "EnglishTexts.cpp") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      for (auto& literal : NonAsciiLiterals(text.str())) {
        used.emplace(std::move(literal), entry.path().filename().string());
      }
    }
  }
  return used;
}

TEST(EnglishTexts, EveryChineseTextOfTheCodeHasOne) {
  const auto used = UsedTexts();
  ASSERT_FALSE(used.empty()) << "no Chinese text found under " << TARKON_SOURCE_DIR;
  for (const auto& [text, file] : used) {
    const char* english = Translate(Language::English, text.c_str());
    EXPECT_NE(std::string_view(english), text)
        << file << " shows \"" << text << "\", which has no English text in EnglishTexts.cpp";
  }
}

TEST(EnglishTexts, EveryTextIsUsedNonEmptyAsciiAndKeepsItsConversions) {
  const auto used = UsedTexts();
  for (const CatalogueEntry& entry : EnglishCatalogue()) {
    const std::string key(entry.chinese);
    const std::string_view english(entry.english);
    EXPECT_TRUE(used.contains(key)) << "\"" << key << "\" is no longer in the code";
    EXPECT_FALSE(english.empty()) << key;
    EXPECT_FALSE(HasNonAscii(english)) << key << " -> " << english;
    EXPECT_EQ(Conversions(english), Conversions(key)) << key << " -> " << english;
  }
}

TEST(EnglishTexts, ConversionsAreComparedInOrder) {
  struct Case {
    const char* format;
    std::vector<std::string> conversions;
  };
  for (const Case& c :
       {Case{"plain 100%% done", {}}, Case{"第 %zu 行（应为%.*s）", {"%zu", "%.*s"}},
        Case{"0x%08llX 至 %-4d%s", {"%08llX", "%-4d", "%s"}}}) {
    EXPECT_EQ(Conversions(c.format), c.conversions) << c.format;
  }
  EXPECT_NE(Conversions("%d then %s"), Conversions("%s then %d"));
}

TEST(EnglishTexts, LiteralsAreFoundAsTheCompilerJoinsThem) {
  const std::string source =
      "// \"注释\" is a comment\n"
      "char q = '\"'; int n = 0x1'0000;\n"
      "Show(\"第一\" \"段\\\"%s\\\"\", \"ascii\");\n"
      "/* \"块注释\" */ Show(\"二\");\n";
  EXPECT_EQ(NonAsciiLiterals(source), (std::vector<std::string>{"第一段\"%s\"", "二"}));
}

TEST(Translate, ChineseIsTheKeyAndEnglishTheTable) {
  const char* key = "操作成功！";
  EXPECT_EQ(Translate(Language::Chinese, key), key);
  EXPECT_STREQ(Translate(Language::English, key), "Operation succeeded.");
  EXPECT_STREQ(Translate(Language::English, "不在表中"), "不在表中");
  EXPECT_EQ(Translate(Language::English, nullptr), nullptr);
}

TEST(ParseLanguage, Names) {
  struct Case {
    const char* name;
    std::optional<Language> language;
  };
  for (const Case& c :
       {Case{"zh", Language::Chinese}, Case{"EN", Language::English}, Case{"en", Language::English},
        Case{"", std::nullopt}, Case{"english", std::nullopt}, Case{"e", std::nullopt}}) {
    EXPECT_EQ(ParseLanguage(c.name), c.language) << c.name;
  }
}

}  // namespace
}  // namespace tarkon
