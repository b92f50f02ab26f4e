// The catalogue as compiled-in tables. Every list keeps its order: positions are ChipIndex
// values that the programmer and saved projects rely on.
#include "core/chips/Catalogue.h"

#include <array>
#include <cstddef>

namespace tarkon {
namespace {

// A chip name with the size of its data EEPROM in bytes (0: the chip has none).
struct ChipEep {
  // Views a string literal, which lives as long as the program, so the view can be copied into
  // other tables without copying the characters.
  std::string_view name;
  uint16_t eepSize;
};

// Splits the name column out of a combined table at compile time. ChipSeries wants a span of
// contiguous names, which an array of name and size pairs cannot give. Entry i of the result is
// entry i of the input, so chip positions survive the split.
template <std::size_t N>
constexpr std::array<std::string_view, N> NamesOf(const std::array<ChipEep, N>& chips) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = chips[i].name;
  return names;
}

// The counterpart of NamesOf for the size column. Since both walk the same table in the same
// order, one chip position indexes both results: in kStm8AF5, position 3 is STM8AF5189 in the
// names and 2048 in the sizes.
template <std::size_t N>
constexpr std::array<uint16_t, N> EepSizesOf(const std::array<ChipEep, N>& chips) {
  std::array<uint16_t, N> sizes{};
  for (std::size_t i = 0; i < N; ++i) sizes[i] = chips[i].eepSize;
  return sizes;
}

// ---- STM8 chip lists; sizes are data-EEPROM bytes. ----

// 0 "STM8AF5xxx"
constexpr auto kStm8AF5 = std::to_array<ChipEep>({{"STM8AF5168", 1024},
                                                  {"STM8AF5179", 1024},
                                                  {"STM8AF5188", 1024},
                                                  {"STM8AF5189", 2048},
                                                  {"STM8AF518A", 2048},
                                                  {"STM8AF5198", 2048},
                                                  {"STM8AF51A8", 2048},
                                                  {"STM8AF51A9", 2048},
                                                  {"STM8AF51AA", 2048},
                                                  {"STM8AF5268", 1024},
                                                  {"STM8AF5269", 1024},
                                                  {"STM8AF5288", 2048},
                                                  {"STM8AF5289", 2048},
                                                  {"STM8AF528A", 2048},
                                                  {"STM8AF52A8", 2048},
                                                  {"STM8AF52A9", 2048},
                                                  {"STM8AF52AA", 2048}});
// 1 "STM8AF6xxx"
constexpr auto kStm8AF6 = std::to_array<ChipEep>({{"STM8AF6146", 512},
                                                  {"STM8AF6166", 1024},
                                                  {"STM8AF6168", 1024},
                                                  {"STM8AF6178", 1024},
                                                  {"STM8AF6189", 2048},
                                                  {"STM8AF6226", 640},
                                                  {"STM8AF6246", 512},
                                                  {"STM8AF6248", 512},
                                                  {"STM8AF6266", 1024},
                                                  {"STM8AF6268", 1024},
                                                  {"STM8AF6269", 1024},
                                                  {"STM8AF6286", 2048},
                                                  {"STM8AF6288", 2048},
                                                  {"STM8AF6289", 2048},
                                                  {"STM8AF628A", 2048},
                                                  {"STM8AF62A6", 2048},
                                                  {"STM8AF62A8", 2048},
                                                  {"STM8AF62A9", 2048},
                                                  {"STM8AF62AA", 2048}});
// 2 "STM8AHxxx"
constexpr auto kStm8AH = std::to_array<std::string_view>(
    {"STM8AH516x", "STM8AH517x", "STM8AH518x", "STM8AH519x", "STM8AH51Ax", "STM8AH6126",
     "STM8AH6146", "STM8AH6148", "STM8AH6166", "STM8AH6168", "STM8AH6169", "STM8AH617x",
     "STM8AH618x", "STM8AH619x", "STM8AH61Ax"});
// 3 "STM8Sxxxx"
constexpr auto kStm8S = std::to_array<ChipEep>(
    {{"STM8S003F3", 128},  {"STM8S003K3", 128},  {"STM8S103F2", 640},  {"STM8S103F3", 640},
     {"STM8S103K3", 640},  {"STM8S903F3", 640},  {"STM8S903K3", 640},  {"STM8S005C6", 128},
     {"STM8S005K6", 128},  {"STM8S105C4", 1024}, {"STM8S105C6", 1024}, {"STM8S105K4", 1024},
     {"STM8S105K6", 1024}, {"STM8S105S4", 1024}, {"STM8S105S6", 1024}, {"STM8S007C8", 128},
     {"STM8S207C6", 1024}, {"STM8S207C8", 1536}, {"STM8S207CB", 2048}, {"STM8S207K6", 1024},
     {"STM8S207K8", 1024}, {"STM8S207M8", 2048}, {"STM8S207MB", 2048}, {"STM8S207R6", 1024},
     {"STM8S207R8", 1536}, {"STM8S207RB", 2048}, {"STM8S207S6", 1024}, {"STM8S207S8", 1536},
     {"STM8S207SB", 1536}, {"STM8S208C6", 2048}, {"STM8S208C8", 2048}, {"STM8S208CB", 2048},
     {"STM8S208MB", 2048}, {"STM8S208R8", 2048}, {"STM8S208RB", 2048}, {"STM8S208S6", 1536},
     {"STM8SPLNB1", 640}});
// 4 "STM8Lxxxx"
constexpr auto kStm8L = std::to_array<ChipEep>(
    {{"STM8L051F3", 256},  {"STM8L052C6", 256},  {"STM8L052R8", 256},  {"STM8L101F1", 0},
     {"STM8L101F2", 0},    {"STM8L101F3", 0},    {"STM8L101G2", 0},    {"STM8L101G3", 0},
     {"STM8L101K3", 0},    {"STM8L151C2", 256},  {"STM8L151C3", 256},  {"STM8L151C4", 1024},
     {"STM8L151C6", 1024}, {"STM8L151C8", 2048}, {"STM8L151F2", 256},  {"STM8L151F3", 256},
     {"STM8L151G2", 256},  {"STM8L151G3", 256},  {"STM8L151G4", 1024}, {"STM8L151G6", 1024},
     {"STM8L151K2", 256},  {"STM8L151K3", 256},  {"STM8L151K4", 1024}, {"STM8L151K6", 1024},
     {"STM8L151M8", 2048}, {"STM8L151R6", 1024}, {"STM8L151R8", 2048}, {"STM8L152C4", 1024},
     {"STM8L152C6", 1024}, {"STM8L152C8", 2048}, {"STM8L152K4", 1024}, {"STM8L152K6", 1024},
     {"STM8L152M8", 2048}, {"STM8L152R6", 1024}, {"STM8L152R8", 2048}, {"STM8L162M8", 2048},
     {"STM8L162R8", 2048}});
// 5 "STM8AudioHxx"
constexpr auto kStm8AudioH =
    std::to_array<std::string_view>({"STM8AudioHAA", "STM8AudioH78", "STM8AudioH66"});
// 6 "STM8ALxxx"
constexpr auto kStm8AL = std::to_array<ChipEep>({{"STM8AL3026", 2048},
                                                 {"STM8AL3036", 2048},
                                                 {"STM8AL3136", 256},
                                                 {"STM8AL3138", 1024},
                                                 {"STM8AL3146", 1024},
                                                 {"STM8AL3148", 1024},
                                                 {"STM8AL3166", 1024},
                                                 {"STM8AL3168", 1024},
                                                 {"STM8AL3L46", 1024},
                                                 {"STM8AL3L48", 1024},
                                                 {"STM8AL3L66", 1024},
                                                 {"STM8AL3L68", 1024}});

// ---- STM32 chip lists. ----

// 0 "STM32F0xxx"
constexpr auto kStm32F0 = std::to_array<std::string_view>(
    {"STM32F030F4", "STM32F030C6", "STM32F030C8", "STM32F030K6", "STM32F030R8", "STM32F050C4",
     "STM32F050C6", "STM32F050F4", "STM32F050F6", "STM32F050G4", "STM32F050G6", "STM32F050K4",
     "STM32F050K6", "STM32F051C4", "STM32F051C6", "STM32F051C8", "STM32F051K4", "STM32F051K6",
     "STM32F051K8", "STM32F051R4", "STM32F051R6", "STM32F051R8"});
// 1 "STM32F100xx"
constexpr auto kStm32F100 = std::to_array<std::string_view>(
    {"STM32F100C4", "STM32F100C6", "STM32F100C8", "STM32F100CB", "STM32F100R4", "STM32F100R6",
     "STM32F100R8", "STM32F100RB", "STM32F100RC", "STM32F100RD", "STM32F100RE", "STM32F100V8",
     "STM32F100VB", "STM32F100VC", "STM32F100VD", "STM32F100VE", "STM32F100ZC", "STM32F100ZD",
     "STM32F100ZE"});
// 2 "STM32F101xx"
constexpr auto kStm32F101 = std::to_array<std::string_view>(
    {"STM32F101C4", "STM32F101C6", "STM32F101C8", "STM32F101CB", "STM32F101R4", "STM32F101R6",
     "STM32F101R8", "STM32F101RB", "STM32F101RC", "STM32F101RD", "STM32F101RE", "STM32F101RF",
     "STM32F101RG", "STM32F101T4", "STM32F101T6", "STM32F101T8", "STM32F101TB", "STM32F101V8",
     "STM32F101VB", "STM32F101VC", "STM32F101VD", "STM32F101VE", "STM32F101VF", "STM32F101VG",
     "STM32F101ZC", "STM32F101ZD", "STM32F101ZE", "STM32F101ZF", "STM32F101ZG"});
// 3 "STM32F102xx"
constexpr auto kStm32F102 =
    std::to_array<std::string_view>({"STM32F102C4", "STM32F102C6", "STM32F102C8", "STM32F102CB",
                                     "STM32F102R4", "STM32F102R6", "STM32F102R8", "STM32F102RB"});
// 4 "STM32F103xx"
constexpr auto kStm32F103 = std::to_array<std::string_view>(
    {"STM32F103C4", "STM32F103C6", "STM32F103C8", "STM32F103CB", "STM32F103R4", "STM32F103R6",
     "STM32F103R8", "STM32F103RB", "STM32F103RC", "STM32F103RD", "STM32F103RE", "STM32F103RF",
     "STM32F103RG", "STM32F103T4", "STM32F103T6", "STM32F103T8", "STM32F103TB", "STM32F103V8",
     "STM32F103VB", "STM32F103VC", "STM32F103VD", "STM32F103VE", "STM32F103VF", "STM32F103VG",
     "STM32F103ZC", "STM32F103ZD", "STM32F103ZE", "STM32F103ZF", "STM32F103ZG"});
// 5 "STM32F105xx"
constexpr auto kStm32F105 = std::to_array<std::string_view>(
    {"STM32F105R8", "STM32F105RB", "STM32F105RC", "STM32F105V8", "STM32F105VB", "STM32F105VC"});
// 6 "STM32F107xx"
constexpr auto kStm32F107 =
    std::to_array<std::string_view>({"STM32F107RB", "STM32F107RC", "STM32F107VB", "STM32F107VC"});
// 7 "STM32F205xx"
constexpr auto kStm32F205 = std::to_array<std::string_view>(
    {"STM32F205RB", "STM32F205RC", "STM32F205RE", "STM32F205RF", "STM32F205RG", "STM32F205VB",
     "STM32F205VC", "STM32F205VE", "STM32F205VF", "STM32F205VG", "STM32F205ZC", "STM32F205ZE",
     "STM32F205ZF", "STM32F205ZG"});
// 8 "STM32F207xx"
constexpr auto kStm32F207 = std::to_array<std::string_view>(
    {"STM32F207IC", "STM32F207IE", "STM32F207IF", "STM32F207IG", "STM32F207VC", "STM32F207VE",
     "STM32F207VF", "STM32F207VG", "STM32F207ZC", "STM32F207ZE", "STM32F207ZF", "STM32F207ZG"});
// 9 "STM32F215xx"
constexpr auto kStm32F215 = std::to_array<std::string_view>(
    {"STM32F215RE", "STM32F215RG", "STM32F215VE", "STM32F215VG", "STM32F215ZE", "STM32F215ZG"});
// 10 "STM32F217xx"
constexpr auto kStm32F217 = std::to_array<std::string_view>(
    {"STM32F217IE", "STM32F217IG", "STM32F217VE", "STM32F217VG", "STM32F217ZE", "STM32F217ZG"});
// 11 "STM32F405xx"
constexpr auto kStm32F405 = std::to_array<std::string_view>(
    {"STM32F405OE", "STM32F405OG", "STM32F405RG", "STM32F405VG", "STM32F405ZG"});
// 12 "STM32F407xx"
constexpr auto kStm32F407 = std::to_array<std::string_view>(
    {"STM32F407IE", "STM32F407IG", "STM32F407VE", "STM32F407VG", "STM32F407ZE", "STM32F407ZG"});
// 13 "STM32F415xx"
constexpr auto kStm32F415 =
    std::to_array<std::string_view>({"STM32F415OG", "STM32F415RG", "STM32F415VG", "STM32F415ZG"});
// 14 "STM32F417xx"
constexpr auto kStm32F417 = std::to_array<std::string_view>(
    {"STM32F417IE", "STM32F417IG", "STM32F417VE", "STM32F417VG", "STM32F417ZE", "STM32F417ZG"});
// 15 "STM32F427xx"
constexpr auto kStm32F427 = std::to_array<std::string_view>(
    {"STM32F427IG", "STM32F427II", "STM32F427VG", "STM32F427VI", "STM32F427ZG", "STM32F427ZI"});
// 16 "STM32Lxxxx"
constexpr auto kStm32L = std::to_array<std::string_view>(
    {"STM32L100C6", "STM32L100R8", "STM32L100RB", "STM32L151C6", "STM32L151C8", "STM32L151CB",
     "STM32L151QC", "STM32L151QD", "STM32L151R6", "STM32L151R8", "STM32L151RB", "STM32L151RC",
     "STM32L151RD", "STM32L151V8", "STM32L151VB", "STM32L151VC", "STM32L151VD", "STM32L151ZC",
     "STM32L151ZD", "STM32L152C6", "STM32L152C8", "STM32L152CB", "STM32L152QC", "STM32L152QD",
     "STM32L152R6", "STM32L152R8", "STM32L152RB", "STM32L152RC", "STM32L152RD", "STM32L152V8",
     "STM32L152VB", "STM32L152VC", "STM32L152VD", "STM32L152ZC", "STM32L152ZD", "STM32L162QD",
     "STM32L162RD", "STM32L162VD", "STM32L162ZD"});
// 17 "STM32Wxxxx"
constexpr auto kStm32W = std::to_array<std::string_view>(
    {"STM32W108C8", "STM32W108CB", "STM32W108CC", "STM32W108CZ", "STM32W108HB"});
// 18 "STM32F429xx"
constexpr auto kStm32F429 = std::to_array<std::string_view>(
    {"STM32F429BG", "STM32F429BI", "STM32F429IG", "STM32F429II", "STM32F429NG", "STM32F429NI",
     "STM32F429VG", "STM32F429VI", "STM32F429ZG", "STM32F429ZI"});
// 19 "STM32F437xx"
constexpr auto kStm32F437 = std::to_array<std::string_view>(
    {"STM32F437IG", "STM32F437II", "STM32F437VG", "STM32F437VI", "STM32F437ZG", "STM32F437ZI"});
// 20 "STM32F439xx"
constexpr auto kStm32F439 = std::to_array<std::string_view>(
    {"STM32F439BG", "STM32F439BI", "STM32F439IG", "STM32F439II", "STM32F439NG", "STM32F439NI",
     "STM32F439VG", "STM32F439VI", "STM32F439ZG", "STM32F439ZI"});

// These split columns are named namespace-scope arrays because a ChipSeries only holds spans into
// them. A span over the temporary that NamesOf returns would point at storage that is gone once
// the initializer ends.
constexpr auto kStm8AF5Names = NamesOf(kStm8AF5);
constexpr auto kStm8AF5Eep = EepSizesOf(kStm8AF5);
constexpr auto kStm8AF6Names = NamesOf(kStm8AF6);
constexpr auto kStm8AF6Eep = EepSizesOf(kStm8AF6);
constexpr auto kStm8SNames = NamesOf(kStm8S);
constexpr auto kStm8SEep = EepSizesOf(kStm8S);
constexpr auto kStm8LNames = NamesOf(kStm8L);
// Holds real zeros for the chips listed with 0, so a size of 0 can come from a PerChip series as
// well as from a series without sizes.
constexpr auto kStm8LEep = EepSizesOf(kStm8L);
constexpr auto kStm8ALNames = NamesOf(kStm8AL);
constexpr auto kStm8ALEep = EepSizesOf(kStm8AL);

// ---- Series, in list order. ----

constexpr ChipSeries Plain(std::string_view name, uint8_t code,
                           std::span<const std::string_view> chips) {
  // The empty last member goes with EepRule::None: CatalogueEepSize returns 0 for such a series
  // without looking at eepSizes.
  return {name, code, chips, EepRule::None, {}};
}

// For series with one size per chip. Both spans have to come from the same ChipEep table, as
// CatalogueEepSize checks a chip position against eepSizes and callers use the same position in
// chips.
constexpr ChipSeries WithEep(std::string_view name, uint8_t code,
                             std::span<const std::string_view> chips,
                             std::span<const uint16_t> eepSizes) {
  return {name, code, chips, EepRule::PerChip, eepSizes};
}

// The index in this array is the series position that callers pass around, so an entry inserted in
// the middle would shift all later ones. A code does not identify a series: STM8AF5xxx, STM8AF6xxx
// and STM8ALxxx all carry 0xC0. The codes 0xD0 and 0xE5 are starting values that RefineSeriesCode
// narrows by chip position.
constexpr std::array kStm8Series{
    WithEep("STM8AF5xxx", 0xC0, kStm8AF5Names, kStm8AF5Eep),
    WithEep("STM8AF6xxx", 0xC0, kStm8AF6Names, kStm8AF6Eep),
    Plain("STM8AHxxx", 0xCA, kStm8AH),
    WithEep("STM8Sxxxx", 0xD0, kStm8SNames, kStm8SEep),
    WithEep("STM8Lxxxx", 0xE5, kStm8LNames, kStm8LEep),
    Plain("STM8AudioHxx", 0xC5, kStm8AudioH),
    WithEep("STM8ALxxx", 0xC0, kStm8ALNames, kStm8ALEep),
};

// Follows list order, not code order: STM32Lxxxx with 0x20 sits at position 16, between 0x49 and
// 0x30. It is also the one entry written out in full, because its EEPROM size is worked out from
// the flash size, which neither Plain nor WithEep expresses.
constexpr std::array kStm32Series{
    Plain("STM32F0xxx", 0x10, kStm32F0),
    Plain("STM32F100xx", 0x00, kStm32F100),
    Plain("STM32F101xx", 0x03, kStm32F101),
    Plain("STM32F102xx", 0x05, kStm32F102),
    Plain("STM32F103xx", 0x07, kStm32F103),
    Plain("STM32F105xx", 0x09, kStm32F105),
    Plain("STM32F107xx", 0x0B, kStm32F107),
    Plain("STM32F205xx", 0x40, kStm32F205),
    Plain("STM32F207xx", 0x41, kStm32F207),
    Plain("STM32F215xx", 0x42, kStm32F215),
    Plain("STM32F217xx", 0x43, kStm32F217),
    Plain("STM32F405xx", 0x44, kStm32F405),
    Plain("STM32F407xx", 0x45, kStm32F407),
    Plain("STM32F415xx", 0x46, kStm32F415),
    Plain("STM32F417xx", 0x47, kStm32F417),
    Plain("STM32F427xx", 0x49, kStm32F427),
    ChipSeries{"STM32Lxxxx", 0x20, kStm32L, EepRule::ByFlash, {}},
    Plain("STM32Wxxxx", 0x30, kStm32W),
    Plain("STM32F429xx", 0x4A, kStm32F429),
    Plain("STM32F437xx", 0x4B, kStm32F437),
    Plain("STM32F439xx", 0x4C, kStm32F439),
};

}  // namespace

// ---- Flash sizes from part numbers. ----
namespace {

// One step of a flash size code: the character as it stands in a part number and the size in KB it
// means. The same character can mean different sizes in different tables, so a pair has meaning
// only within its own rule.
struct SizeLetter {
  char letter;
  uint16_t kb;
};

// Which character of a part number tells the flash size, what it means, and the size when it
// is none of the listed letters (or the name is too short to have it).
struct FlashRule {
  // For example, 10 picks the '6' at the end of "STM8S105C6". CharAt turns this into a zero-based
  // index.
  std::size_t position;  // counted from 1
  // Refers to one of the static tables below and does not own it. The order of the letters has no
  // effect on the result as long as no letter is listed twice.
  std::span<const SizeLetter> letters;
  uint16_t other;
};

// Used when the part number goes on with 'L' after "STM8A". Several digits differ from the table
// below: '3' is 8 KB here but 12 KB there, and '1' is 2 KB against 4 KB.
constexpr auto kStm8ALLetters = std::to_array<SizeLetter>(
    {{'1', 2}, {'2', 4}, {'3', 8}, {'4', 16}, {'6', 32}, {'7', 48}, {'8', 64}, {'9', 96}});
constexpr auto kStm8ALetters = std::to_array<SizeLetter>({{'1', 4},
                                                          {'2', 8},
                                                          {'3', 12},
                                                          {'4', 16},
                                                          {'6', 32},
                                                          {'7', 48},
                                                          {'8', 64},
                                                          {'9', 96},
                                                          {'A', 128},
                                                          {'B', 256},
                                                          {'C', 384},
                                                          {'D', 512},
                                                          {'E', 768},
                                                          {'F', 1024}});
constexpr auto kStm8SLetters =
    std::to_array<SizeLetter>({{'2', 4}, {'3', 8}, {'4', 16}, {'6', 32}, {'8', 64}, {'B', 128}});
constexpr auto kStm8LLetters =
    std::to_array<SizeLetter>({{'2', 4}, {'3', 8}, {'4', 16}, {'6', 32}, {'8', 64}});
// Sorted by size, not by letter, which is why 'Z' with 192 KB stands between 'B' with 128 KB and
// 'C' with 256 KB.
constexpr auto kStm32Letters = std::to_array<SizeLetter>({{'4', 16},
                                                          {'6', 32},
                                                          {'8', 64},
                                                          {'B', 128},
                                                          {'Z', 192},
                                                          {'C', 256},
                                                          {'D', 384},
                                                          {'E', 512},
                                                          {'F', 768},
                                                          {'G', 1024},
                                                          {'I', 2048}});

// Position 9 is the second last character of a ten-character name: "STM8AL3136" has '3' there,
// which gives 8 KB.
constexpr FlashRule kStm8ALRule{9, kStm8ALLetters, 4};
// Reads the same position with the other table: "STM8AF5168" has '6' there and gives 32 KB,
// "STM8AF51AA" has 'A' and gives 128 KB.
constexpr FlashRule kStm8ARule{9, kStm8ALetters, 2};
// The fallback is used by a catalogue chip: "STM8SPLNB1" ends in '1', which the table does not
// list, so it gets 8 KB.
constexpr FlashRule kStm8SRule{10, kStm8SLetters, 8};
constexpr FlashRule kStm8LRule{10, kStm8LLetters, 4};
// Position 11 is the last character of a full name such as "STM32F103C8", where '8' gives 64 KB. A
// series name such as "STM32F103xx" has 'x' there and gets the fallback of 1024 KB.
constexpr FlashRule kStm32Rule{11, kStm32Letters, 1024};

// The character at a position counted from 1; NUL past the end, which no rule lists.
char CharAt(std::string_view text, std::size_t position) {
  // Both bounds are tested before the index is formed. Without the lower one, position 0 would
  // wrap around to a huge index, because std::size_t is unsigned.
  return position >= 1 && position <= text.size() ? text[position - 1] : '\0';
}

// Looks up the size by a linear scan that stops at the first matching letter. The comparison is
// exact, so a lower-case letter does not match its upper-case entry and ends in the fallback.
uint16_t Apply(const FlashRule& rule, std::string_view partNumber) {
  // A name too short for the rule gives NUL here, matches nothing below and so takes the same path
  // as an unknown letter.
  const char c = CharAt(partNumber, rule.position);
  for (const auto& [letter, kb] : rule.letters) {
    if (letter == c) return kb;
  }
  return rule.other;
}

// Changes only 'a' to 'z' and passes other characters through. Unlike std::toupper it does not
// depend on the locale and accepts negative char values. The arithmetic is done in int, hence the
// cast back to char.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are required first, so that "STM32F103C" does not match "STM32F103C8" and the
  // loop can index b with a's range.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

// The spans refer to static tables and stay valid for the whole program. An unknown family gives
// an empty span, so callers can loop over the result without testing the family first.
std::span<const ChipSeries> CatalogueSeries(uint8_t family) {
  if (family == kFamilyStm8) return kStm8Series;
  if (family == kFamilyStm32) return kStm32Series;
  return {};
}

// The range check also covers kNoSelection, since 255 lies past the end of both series lists.
const ChipSeries* CatalogueSeriesAt(uint8_t family, uint8_t seriesPosition) {
  const auto series = CatalogueSeries(family);
  // The pointer stays valid after the local span is gone, because it points into the static table
  // itself.
  return seriesPosition < series.size() ? &series[seriesPosition] : nullptr;
}

// Searches series by series, then chip by chip, and returns positions instead of a pointer, ready
// for use as series and chip index. For example, "stm32f103c8" in the STM32 family gives series 4,
// chip 2. An unknown family or an empty name gives nullopt.
std::optional<ChipPosition> FindChip(uint8_t family, std::string_view name) {
  const auto series = CatalogueSeries(family);
  for (std::size_t s = 0; s < series.size(); ++s) {
    const auto chips = series[s].chips;
    for (std::size_t c = 0; c < chips.size(); ++c) {
      if (SameIgnoringCase(chips[c], name)) {
        // The narrowing loses nothing while each list stays shorter than 256 entries. A list that
        // also has to keep position 255 free for kNoSelection must stop at 255 entries.
        return ChipPosition{static_cast<uint8_t>(s), static_cast<uint8_t>(c)};
      }
    }
  }
  return std::nullopt;
}

// The fifth character selects the rule and the rule then reads its own size position. Case matters
// here, unlike in FindChip: "stm8s105c6" has a lower-case 's' and gives 0, so pass the catalogue's
// spelling of a name that a user typed.
uint16_t DecodeStm8FlashKB(std::string_view partNumber) {
  switch (CharAt(partNumber, 5)) {
    case 'A':
      // The sixth character has to be tested before the size is read, because both rules look at
      // position 9 but give its digit different meanings.
      return Apply(CharAt(partNumber, 6) == 'L' ? kStm8ALRule : kStm8ARule, partNumber);
    case 'S':
      return Apply(kStm8SRule, partNumber);
    case 'L':
      return Apply(kStm8LRule, partNumber);
    default:
      // Zero stands for "not decoded" and cannot be confused with a size, as no STM8 table entry
      // or fallback is 0.
      return 0;
  }
}

// Does not check that the name starts with "STM32"; the caller has to know the family. A truncated
// name such as "STM32F103" is too short for position 11 and gives 1024.
uint16_t DecodeStm32FlashKB(std::string_view partNumber) {
  return Apply(kStm32Rule, partNumber);
}

// Finds the series first and then follows its rule. Only ByFlash uses flashSizeKB and only PerChip
// uses chipPosition, so a ByFlash series gives a size even when no chip is selected.
uint16_t CatalogueEepSize(uint8_t family, uint8_t seriesPosition, uint8_t chipPosition,
                          uint16_t flashSizeKB) {
  const ChipSeries* series = CatalogueSeriesAt(family, seriesPosition);
  // Covers an unknown family as well as a series position past the list, including an empty
  // selection.
  if (series == nullptr) return 0;
  switch (series->eepRule) {
    case EepRule::PerChip:
      // No selection (255) or a position past the list has no size to read.
      return chipPosition < series->eepSizes.size() ? series->eepSizes[chipPosition] : 0;
    case EepRule::ByFlash:
      // Both limits belong to the smaller size: 128 KB gives 4096 bytes, 192 and 256 KB give 8192,
      // and 384 KB gives 12288. An undecoded flash size of 0 would count as the smallest group.
      if (flashSizeKB <= 128) return 4096;
      if (flashSizeKB > 256) return 12288;
      return 8192;
    // There is no default label, so a compiler that checks enum switches can report a newly added
    // rule that is not handled here.
    case EepRule::None:
      break;
  }
  return 0;
}

// Works on positions and not on names, so the limits below are tied to the order of kStm8S and
// kStm8L and must be changed along with those lists. Applying it again with the same position
// changes nothing: 0xD6, for example, is neither 0xD0 nor 0xE5 and is passed through.
uint8_t RefineSeriesCode(uint8_t seriesCode, uint8_t chipPosition) {
  if (seriesCode == 0xD0) {
    // The tests run upward, so each one needs only its upper limit. Position 6 is STM8S903K3 and
    // gives 0xD9, while position 7 is STM8S005C6 and falls through to 0xD6. An empty selection of
    // 255 passes all three and keeps 0xD0.
    if (chipPosition <= 6) return 0xD9;   // STM8S003/103/903
    if (chipPosition <= 14) return 0xD6;  // STM8S005/105
    if (chipPosition <= 27) return 0xD3;  // STM8S007/207
    return 0xD0;                          // STM8S208 and the rest
  }
  // Needs both limits because this group lies inside the list: positions 0 to 2 are STM8L051 and
  // STM8L052 chips, 3 is STM8L101F1, 8 is STM8L101K3, and 9 is STM8L151C2, which keeps 0xE5 again.
  if (seriesCode == 0xE5 && chipPosition >= 3 && chipPosition <= 8) return 0xE0;  // STM8L101
  return seriesCode;
}

}  // namespace tarkon
