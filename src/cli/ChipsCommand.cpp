// chips: the catalogue, one series a line: family, series, series code and its chips.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "core/chips/Catalogue.h"

namespace tarkon::cli {

// Builds the JSON list in both modes, but prints the text table only without --json, so that
// stdout stays free for the JSON document. STM8 comes before STM32, and each series keeps its
// catalogue order.
ExitStatus RunChips(const CliOptions& options, RunReport& report) {
  nlohmann::json list = nlohmann::json::array();
  if (!options.json) std::printf("%-6s %-22s %-5s %s\n", "family", "series", "code", "chips");
  for (const uint8_t family : {kFamilyStm8, kFamilyStm32}) {
    const bool stm8 = family == kFamilyStm8;
    // Without --family the option is empty and both families are listed. With it, the family that
    // does not match is passed over.
    if (options.familyStm8 && *options.familyStm8 != stm8) continue;
    for (const ChipSeries& series : CatalogueSeries(family)) {
      std::string chips;
      std::vector<std::string> names;
      for (const std::string_view chip : series.chips) {
        if (!chips.empty()) chips += ' ';
        chips += chip;
        names.emplace_back(chip);
      }
      list.push_back({{"family", stm8 ? "STM8" : "STM32"},
                      {"series", std::string(series.name)},
                      {"code", series.code},
                      {"chips", names}});
      if (options.json) continue;
      // The precision is the name's own length, so the name needs no closing zero byte. A name
      // longer than 22 characters is printed whole and pushes its row's columns right.
      std::printf("%-6s %-22.*s 0x%02X  %s\n", stm8 ? "STM8" : "STM32",
                  static_cast<int>(series.name.size()), series.name.data(), series.code,
                  chips.c_str());
    }
  }
  report.details()["series"] = list;
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
