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

journal::ChipResult ChipRecord::ResultOf(const OperationFinished& finished) const {
  if (lineDropped) return journal::ChipResult::LineDropped;
  switch (finished.outcome) {
    case OperationOutcome::Succeeded:
      return journal::ChipResult::Passed;
    case OperationOutcome::TimedOut:
      return journal::ChipResult::TimedOut;
    default:
      return journal::ChipResult::Failed;
  }
}

journal::ChipEnd ChipRecord::End(journal::ChipResult result, int resultCode) const {
  journal::ChipEnd end;
  end.result = result;
  end.resultCode = resultCode;
  end.flashChecksum = imageChecksum;
  end.imageSha256 = imageSha256;
  end.chipUid = chipUid;
  if (!differences.empty()) {
    end.verifyAddress = differences.front().address;
    for (const DataDifference& d : differences) {
      journal::AppendDifference(end.verifyDifferences, d.address, d.expected, d.found);
    }
  }
  return end;
}

}  // namespace tarkon
