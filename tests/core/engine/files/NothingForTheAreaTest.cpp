// Option-byte, EEPROM and OTP files that give their area no byte are refused like an object
// file without data: a 0xFF option image would read-protect an STM32, so nothing of the file
// may stand in for data it does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine/DataFiles.h"
#include "core/image/files/FilesBench.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using DataFiles = testing::FilesBench;

enum class Area { Options, Eeprom, Otp };

struct EmptyAreaCase {
  const char* name;
  Area area;
  bool stm8;
  const char* chip;
  const char* file;
  const char* contents;
  const char* reason;  // the end of the log line that refuses the file
};

void PrintTo(const EmptyAreaCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr const char* kEndOnly = ":00000001FF\n";
constexpr const char* kNoData = "the file holds no data";

const EmptyAreaCase kCases[] = {
    {"Stm32OptionsEndRecordOnly", Area::Options, false, "STM32F103C8", "o.hex", kEndOnly, kNoData},
    {"Stm32OptionsEmptyBinary", Area::Options, false, "STM32F103C8", "o.bin", "", kNoData},
    {"Stm32OptionsDataInFlash", Area::Options, false, "STM32F103C8", "o.hex",
     ":020000040800F2\n:04000000DEADBEEFC4\n:00000001FF\n",
     "no byte of the file lies in the option-byte area 0x1FFFF800 to 0x1FFFF87F"},
    {"Stm8OptionsS9Only", Area::Options, true, "STM8S105C6", "o.s19", "S9030000FC\n", kNoData},
    {"Stm8OptionsDataInFlash", Area::Options, true, "STM8S105C6", "o.hex",
     ":048000000102030472\n:00000001FF\n",
     "no byte of the file lies in the option-byte area 0x00004800 to 0x0000487F"},
    {"Stm8EepromEmptyBinary", Area::Eeprom, true, "STM8S105C6", "e.bin", "", kNoData},
    {"Stm8EepromEndRecordOnly", Area::Eeprom, true, "STM8S105C6", "e.hex", kEndOnly, kNoData},
    {"Stm8EepromDataInFlash", Area::Eeprom, true, "STM8S105C6", "e.hex",
     ":048000000102030472\n:00000001FF\n",
     "no byte of the file lies in the data-EEPROM area 0x00004000 to 0x000043FF"},
    {"Stm8EepromDataAroundTheArea", Area::Eeprom, true, "STM8S105C6", "e.hex",
     ":043FF00001020304C3\n:04440000050607089E\n:00000001FF\n",
     "no byte of the file lies in the data-EEPROM area 0x00004000 to 0x000043FF"},
    {"Stm32L1EepromDataInFlash", Area::Eeprom, false, "STM32L151C8", "e.hex",
     ":020000040800F2\n:04000000DEADBEEFC4\n:00000001FF\n",
     "no byte of the file lies in the data-EEPROM area 0x08080000 to 0x08080FFF"},
    {"OtpEndRecordOnly", Area::Otp, false, "STM32F407VG", "t.hex", kEndOnly, kNoData},
    {"OtpDataBelowTheArea", Area::Otp, false, "STM32F407VG", "t.hex",
     ":020000041FFFDC\n:047000000102030482\n:00000001FF\n",
     "no byte of the file lies in the OTP area 0x1FFF7800 to 0x1FFF7A0F"},
};

// The parameter base first: the bench is megabytes large, too far an offset for the
// sanitizer's type check.
class AreaFiles : public ::testing::WithParamInterface<EmptyAreaCase>, public DataFiles {};

TEST_P(AreaFiles, AFileThatGivesItsAreaNothingIsRefusedAndChangesNothing) {
  const EmptyAreaCase& c = GetParam();
  Choose(c.stm8, c.chip);
  // An object file, so that the image holds data a refused EEPROM file must not touch.
  dir.Write("prog.bin", std::vector<uint8_t>(0x400, 0x5A));
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.bin"));
  job().OtpImage.fill(0xFF);
  const std::vector<uint8_t> image(job().MainImage.begin(), job().MainImage.end());
  const auto options = job().OptionImage;

  const fs::path file = dir.Write(c.file, std::string(c.contents));
  const auto mark = LogMark();
  bool loaded = true;
  switch (c.area) {
    case Area::Options:
      loaded = LoadOptionByteFile(engine, file).ok;
      break;
    case Area::Eeprom:
      loaded = LoadEepDataFile(engine, file).ok;
      break;
    case Area::Otp:
      loaded = LoadOtpFile(engine, file).ok;
      break;
  }
  EXPECT_FALSE(loaded);
  EXPECT_EQ(LineStartingWith(mark, "读取文件失败："),
            std::string("读取文件失败：") + c.file + ": " + c.reason)
      << ::testing::PrintToString(presenter.LogFrom(mark));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), job().MainImage.begin()));
  EXPECT_TRUE(job().OptionImage == options);
  for (const uint8_t b : job().OtpImage) ASSERT_EQ(b, 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Files, AreaFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EmptyAreaCase>& param) {
                           return param.param.name;
                         });

TEST_F(DataFiles, AnOptionFileWithOneByteOfTheAreaLoads) {
  Choose(false, "STM32F103C8");
  const fs::path file = dir.Write("o.hex", ":020000041FFFDC\n:01F80000A562\n:00000001FF\n");
  ASSERT_TRUE(LoadOptionByteFile(engine, file));
  EXPECT_EQ(job().OptionImage[0], 0xA5);
  EXPECT_EQ(job().OptionImage[1], 0x5A);  // its complement
}

}  // namespace
}  // namespace tarkon
