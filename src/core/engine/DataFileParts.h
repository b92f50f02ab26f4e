// What the data-file loaders and savers share: where a reader puts its bytes, the image window
// of a family, window ranges, and how a load is reported. Only the engine's file routines
// include this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/EngineEvents.h"
#include "core/base/JobState.h"
#include "core/engine/DataFiles.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon {

class Engine;

namespace datafile {

namespace fs = std::filesystem;

inline constexpr const char* kChooseChipFirst = "请先选择芯片型号！";
inline constexpr const char* kStm32F2F4Only = "STM32F2xx/4xx Only!";
inline constexpr const char* kInvalidFormat = "读取文件失败：无效的文件格式!";
inline constexpr const char* kReadFailed = "读取文件失败：";
inline constexpr const char* kSaveFailed = "保存文件失败：";
inline constexpr const char* kFileWarning = ">文件警告：";

inline constexpr uint32_t kStm8BinaryOffset = 0x8000;
inline constexpr uint32_t kStm32EepOffset = 0x80000;
inline constexpr uint32_t kOtpLastRow = 0x20;

using Reader = std::function<LoadResult(std::span<uint8_t>)>;

// A reader for one kind of file and where it puts its bytes: the reader is handed the
// destination (the image window from destinationOffset on) and reports start and end in its
// own terms; offsetBase turns them back into window offsets (window offset = value -
// offsetBase + destinationOffset). Binary readers cover one run of bytes without gaps.
struct Placement {
  Reader read;
  uint32_t destinationOffset = 0;
  uint32_t offsetBase = 0;
  bool contiguous = false;
};

struct OffsetRange {
  int64_t first = 1;
  int64_t last = 0;  // inverted: empty
  bool Contains(int64_t o) const { return o >= first && o <= last; }
  int64_t Overlap(int64_t a, int64_t b) const {
    const int64_t lo = std::max(a, first);
    const int64_t hi = std::min(b, last);
    return hi >= lo ? hi - lo + 1 : 0;
  }
};

bool IsStm32Family(const Engine& engine);
// The part of MainImage the family addresses: 1 MB for STM8, 2 MB for STM32.
std::span<uint8_t> ImageWindow(JobState& job, bool stm32);
// Chip address of MainImage offset 0.
uint32_t ImageBase(bool stm32);
std::string DisplayName(const fs::path& path);
void Log(Engine& engine, const std::string& line);
// The reader, destination and address base of each kind of object file, per family; no reader
// for a kind the family cannot load.
Placement ObjectPlacement(FileKind kind, bool stm32, const fs::path& path);
LoadResult ReadInto(const Placement& placement, std::span<uint8_t> window);
// A chip address range as window offsets.
OffsetRange WindowRange(uint32_t first, uint32_t last, bool stm32);
// Why a data file that loaded gives nothing to its area: it holds no data, or all of it lies
// elsewhere.
std::string NothingForAreaError(const fs::path& path, const LoadResult& result, const char* area,
                                uint64_t first, uint64_t last);
void ShowEepView(Engine& engine, bool stm32);
void ReportOutsideImage(Engine& engine, const char* what, uint64_t bytes);
// A load that went well; its warnings are logged, one line each, and carried by the report.
FileReport Loaded(Engine& engine, const fs::path& path,
                  const std::vector<FileWarning>& warnings = {});
void LogWarnings(Engine& engine, const std::vector<FileWarning>& warnings);
FileReport Refused(Engine& engine, const fs::path& path, std::string reason, uint32_t line = 0);
// A refusal the log shows; the report carries the same text.
FileReport LogRefusal(Engine& engine, const fs::path& path, std::string reason, uint32_t line = 0);
bool ChipChosen(Engine& engine);
// While an operation owns the job a file is neither loaded nor saved: the refusal, else nothing.
std::optional<FileReport> RefusedWhileBusy(Engine& engine, const fs::path& path);
bool EepLinesOnly(const JobState& job);
bool OtpLineChosen(Engine& engine);

}  // namespace datafile
}  // namespace tarkon
