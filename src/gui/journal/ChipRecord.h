// What the engine reported of one chip under way, for its row in the production journal: the
// image it was sent (its serial number written in), the ID it gave, the differences its
// verification saw, and whether its line dropped. One for each engine that programs chips.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/EngineEvents.h"
#include "journal/JournalRows.h"

namespace tarkon {

struct ChipRecord {
  std::optional<uint32_t> imageChecksum;
  std::string imageSha256;
  std::string chipUid;
  std::vector<DataDifference> differences;
  bool lineDropped = false;

  void TakeImage(const ChipImageReady& event);
  void TakeChipId(const ChipIdRead& event);
  journal::ChipEnd End(journal::ChipResult result, int resultCode) const;
  // The chip's end after its automatic run finished so (none: it never started, a failure).
  journal::ChipEnd EndAfter(const std::optional<OperationFinished>& finished) const;
};

}  // namespace tarkon
