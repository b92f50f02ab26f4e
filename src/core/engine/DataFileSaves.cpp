// Saving image ranges as raw binary files.
#include <string>

#include "core/base/Format.h"
#include "core/engine/DataFileParts.h"
#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/options/OptionImage.h"

namespace tarkon {

using namespace datafile;

namespace {

// Writes the flash range, the EEPROM range, the option image or the OTP image to a raw binary
// file. Each save first gives way to a running operation, then makes any check of its own and
// passes inclusive buffer offsets to SaveRange, which rejects empty ranges and does the writing.
// Failures found on the way are logged and returned by SaveFailure, which raises no event, whereas
// the busy refusal does raise one.
FileReport SaveFailure(Engine& engine, const fs::path& path, std::string reason) {
  Log(engine, reason);
  return FileReport{false, path.string(), 0, std::move(reason)};
}

// Writes buffer[first..last] (offsets, int64 so that an inverted chip range stays inverted).
FileReport SaveRange(Engine& engine, const fs::path& path, std::span<const uint8_t> buffer,
                     int64_t first, int64_t last, uint32_t firstAddress, uint32_t lastAddress) {
  // A negative first offset means the range starts below the image base. It must be caught before
  // the casts below, which would turn -1 into 0xFFFFFFFF.
  if (first > last || first < 0) {
    return SaveFailure(
        engine, path,
        Format(engine.Tr("保存文件失败：%s: 地址范围 0x%X 至 0x%X 为空，未写入文件！"),
               DisplayName(path).c_str(), firstAddress, lastAddress));
  }
  std::string error;
  // The limit is tested first so that last is never truncated by its cast; first is not above
  // last, so it fits as well.
  if (last > UINT32_MAX || !DoSaveToBinaryFile(path, buffer, static_cast<uint32_t>(first),
                                               static_cast<uint32_t>(last), error)) {
    // The error is still empty when the limit test skipped the writer, so a reason is supplied
    // here.
    if (error.empty()) error = DisplayName(path) + ": the range lies outside the image";
    return SaveFailure(engine, path, engine.Tr(kSaveFailed) + error);
  }
  return FileReport{true, path.string(), 0, {}};
}

}  // namespace

FileReport SaveMemoryToFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  JobState& job = engine.job();
  if (!job.ObjectLoaded) {
    return SaveFailure(
        engine, path,
        Format(engine.Tr("保存文件失败：%s: 没有数据可保存！"), DisplayName(path).c_str()));
  }
  const bool stm32 = IsStm32Family(engine);
  // The whole flash range of the chip is saved, not just the bytes a file filled.
  const OffsetRange range = WindowRange(job.ChipFlashStart, job.ChipFlashEnd, stm32);
  return SaveRange(engine, path, ImageWindow(job, stm32), range.first, range.last,
                   job.ChipFlashStart, job.ChipFlashEnd);
}

FileReport SaveEepDataToFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  JobState& job = engine.job();
  if (job.EepSize == 0) {
    return SaveFailure(
        engine, path,
        Format(engine.Tr("保存文件失败：%s: 此芯片没有EEPROM！"), DisplayName(path).c_str()));
  }
  const bool stm32 = IsStm32Family(engine);
  const OffsetRange range = WindowRange(job.ChipEepStart, job.ChipEepEnd, stm32);
  return SaveRange(engine, path, ImageWindow(job, stm32), range.first, range.last, job.ChipEepStart,
                   job.ChipEepEnd);
}

FileReport SaveOptionByteToFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  JobState& job = engine.job();
  if (IsStm32Family(engine)) {
    Stm32OptionSums(job);
  } else {
    Stm8OptionSums(job, engine.controls());
  }
  // The last offset is inclusive, hence the -1. The option image has no chip address here, so a
  // message would show plain image offsets.
  return SaveRange(engine, path, job.OptionImage, 0, kOptionImageSize - 1, 0, kOptionImageSize - 1);
}

FileReport SaveOtpDataToFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  // OtpLineChosen has already shown this text to the user, so the report is returned without a log
  // line.
  if (!OtpLineChosen(engine)) return FileReport{false, path.string(), 0, kStm32F2F4Only};
  // The offsets select the bytes within OtpImage; the addresses from kOtpBase on serve only the
  // empty-range message.
  return SaveRange(engine, path, engine.job().OtpImage, 0, kOtpImageSize - 1, kOtpBase,
                   kOtpBase + kOtpImageSize - 1);
}

}  // namespace tarkon
