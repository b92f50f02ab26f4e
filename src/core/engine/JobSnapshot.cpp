// A station runs one job on several programmers: each programmer's engine takes a copy of the
// editing engine's job before a round, and numbers and sends its own copy.
#include "core/engine/Engine.h"

namespace tarkon {

bool Engine::TakeJob(const Engine& editor) {
  if (Busy()) return false;
  const JobState& from = editor.m_job;
  JobState& to = m_job;
  // The chip.
  to.SeriesCode = from.SeriesCode;
  to.ChipIndex = from.ChipIndex;
  to.FlashSizeKB = from.FlashSizeKB;
  to.EepSize = from.EepSize;
  to.KBUnit = from.KBUnit;
  to.FlashKBCopy = from.FlashKBCopy;
  to.IsStm32 = from.IsStm32;
  to.ChipSelected = from.ChipSelected;
  to.ChipFlashStart = from.ChipFlashStart;
  to.ChipFlashEnd = from.ChipFlashEnd;
  to.ChipEepStart = from.ChipEepStart;
  to.ChipEepEnd = from.ChipEepEnd;
  to.ChipDialogFamily = from.ChipDialogFamily;
  // The data, its ranges and checksums.
  to.ObjectLoaded = from.ObjectLoaded;
  to.FileStartAddr = from.FileStartAddr;
  to.FileEndAddr = from.FileEndAddr;
  to.RangeStart = from.RangeStart;
  to.RangeEnd = from.RangeEnd;
  to.MainImage = from.MainImage;
  to.OtpImage = from.OtpImage;
  to.OptionImage = from.OptionImage;
  to.FlashSum = from.FlashSum;
  to.FlashCheck = from.FlashCheck;
  to.EepSum = from.EepSum;
  to.EepCheck = from.EepCheck;
  to.OptionSum = from.OptionSum;
  to.OptionCheck = from.OptionCheck;
  to.ExtraAreaFlag = from.ExtraAreaFlag;
  to.OtpLoaded = from.OtpLoaded;
  // The settings (CollectSettings takes most of them from the controls again).
  to.ProgramFlags = from.ProgramFlags;
  to.VddSettleTime = from.VddSettleTime;
  to.ResetSettleTime = from.ResetSettleTime;
  to.PowerResetMode = from.PowerResetMode;
  to.InterfaceCode = from.InterfaceCode;
  to.AutoDetect = from.AutoDetect;
  to.ChipInTime = from.ChipInTime;
  to.ChipOutTime = from.ChipOutTime;
  to.CountControl = from.CountControl;
  to.CountLimit = from.CountLimit;
  to.SnEnabled = from.SnEnabled;
  to.SnMode = from.SnMode;
  to.SnIncrement = from.SnIncrement;
  to.SnValue = from.SnValue;
  to.SnAddress = from.SnAddress;

  m_controls = editor.m_controls;
  m_language = editor.m_language;
  // A consent belongs to the option bytes it was given for, which this copy now holds.
  m_consent = editor.PermanentLockConsented() ? editor.m_consent : std::nullopt;
  return true;
}

}  // namespace tarkon
