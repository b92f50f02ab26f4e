/*
 * Gathers one chip's engine events and turns them into the ChipEnd that closes its journal row:
 * TakeImage and TakeChipId fill fields, the owner itself adds differences and sets lineDropped,
 * and EndAfter picks the result that End packs with the rest.
 */
#include "gui/journal/ChipRecord.h"

#include "journal/JournalText.h"
#include "journal/Sha256.h"

namespace tarkon {

void ChipRecord::TakeImage(const ChipImageReady& event) {
  // What this chip is sent, its number written in: the start's checksum is the file's.
  imageChecksum = event.flashSum;
  imageSha256 = journal::ChipImageSha256({event.flash, event.eeprom, event.otp, event.options});
}

void ChipRecord::TakeChipId(const ChipIdRead& event) {
  chipUid = journal::ChipUidText(event.uid);
}

// The checks run in order of weight: a dropped line overrides even a Succeeded outcome. The
// engine's result code is kept only for the plain failures of the default case.
journal::ChipEnd ChipRecord::EndAfter(const std::optional<OperationFinished>& finished) const {
  if (!finished) return End(journal::ChipResult::Failed, 0);
  if (lineDropped) return End(journal::ChipResult::LineDropped, 0);
  switch (finished->outcome) {
    case OperationOutcome::Succeeded:
      return End(journal::ChipResult::Passed, 0);
    case OperationOutcome::TimedOut:
      return End(journal::ChipResult::TimedOut, 0);
    default:
      return End(journal::ChipResult::Failed, finished->resultCode);
  }
}

journal::ChipEnd ChipRecord::End(journal::ChipResult result, int resultCode) const {
  journal::ChipEnd end;
  end.result = result;
  end.resultCode = resultCode;
  end.flashChecksum = imageChecksum;
  end.imageSha256 = imageSha256;
  end.chipUid = chipUid;
  // The address is that of the first difference reported, not the lowest.
  if (!differences.empty()) {
    end.verifyAddress = differences.front().address;
    for (const DataDifference& d : differences) {
      journal::AppendDifference(end.verifyDifferences, d.address, d.expected, d.found);
    }
  }
  return end;
}

}  // namespace tarkon
