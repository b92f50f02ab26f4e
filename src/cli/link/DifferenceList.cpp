/*
 * Turns the differences collected by a presenter into log lines and a JSON array. The verify and
 * compare variants share the table and the JSON conversion, but differ in their closing notes and
 * in what they return when nothing differs. Both read the list from the presenter, so they belong
 * after the operation has ended.
 */
#include "cli/link/DifferenceList.h"

#include <algorithm>

#include "core/base/Format.h"

namespace tarkon::cli {
namespace {

const char* AreaName(MemoryArea area) {
  switch (area) {
    case MemoryArea::Flash:
      return "flash";
    case MemoryArea::Eeprom:
      return "eeprom";
    case MemoryArea::Otp:
      return "otp";
  }
  // Reached only by a value outside the enumerators, which is then reported as flash.
  return "flash";
}

void ListLines(CliPresenter& out, std::span<const DataDifference> differences) {
  out.Note("Address      File  Chip");
  for (const DataDifference& d : differences) out.Note(DifferenceLine(d));
}

}  // namespace

std::string DifferenceLine(const DataDifference& d) {
  // The widths match the heading in ListLines, so change both together. Address 0x1F0 with 0xFF in
  // the file and 0x03 in the chip gives "0x000001F0   0xFF  0x03".
  return Format("0x%08X   0x%02X  0x%02X", d.address, unsigned{d.expected}, unsigned{d.found});
}

nlohmann::json DifferencesJson(std::span<const DataDifference> differences) {
  nlohmann::json list = nlohmann::json::array();
  for (const DataDifference& d : differences) {
    list.push_back({{"address", d.address},
                    {"area", AreaName(d.area)},
                    {"file", d.expected},
                    {"chip", d.found}});
  }
  return list;
}

nlohmann::json ListVerifyDifferences(CliPresenter& out) {
  const auto& seen = out.seen();
  // A JSON null, unlike the empty array of a compare: here it means that no difference was seen,
  // not that the chip matched.
  if (seen.empty()) return nullptr;
  out.Note(
      Format("The verification stopped at the first row that differs; it saw %zu "
             "difference%s there:",
             seen.size(), seen.size() == 1 ? "" : "s"));
  ListLines(out, seen);
  out.Note("'read --compare' reads the whole chip and lists every byte that differs.");
  return DifferencesJson(seen);
}

nlohmann::json ListCompareDifferences(CliPresenter& out) {
  const auto& seen = out.seen();
  if (seen.empty()) {
    out.Note("The chip holds the object file's data: no byte differs.");
    return nlohmann::json::array();
  }
  // Only the printed lines are capped; the JSON below takes the full list. With 250 differences
  // 100 are printed and the note names both counts.
  const std::size_t listed = std::min(seen.size(), kListedDifferences);
  ListLines(out, std::span(seen).first(listed));
  if (listed < seen.size()) {
    out.Note(Format("%zu bytes differ; the first %zu are listed (--json gives them all).",
                    seen.size(), listed));
  } else {
    out.Note(Format("%zu byte%s differ%s.", seen.size(), seen.size() == 1 ? "" : "s",
                    seen.size() == 1 ? "s" : ""));
  }
  return DifferencesJson(seen);
}

}  // namespace tarkon::cli
