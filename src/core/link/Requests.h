// Request packets built from the job state. Each builder writes its packet into job.TxPacket,
// seals it with the packet check, frames it into job.TxFrame and returns the frame length; the
// caller writes that many bytes of TxFrame to the port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/Controls.h"
#include "core/base/JobState.h"

namespace tarkon {

// EEPROM writing is ticked and the chip has an EEPROM: only then do the descriptor and the
// configuration record carry its size and start.
bool EepEnabledWithData(const JobState& job, const Controls& controls);

// Packet bytes 0 to 7: code, argument, marker, SeriesCode, ChipIndex, payload length.
void WriteRequestHeader(JobState& job, uint8_t code, uint16_t argument, uint16_t payloadLength);

// The 64-byte job descriptor at packet offset 8.
void WriteJobDescriptor(JobState& job, bool eepWithData);

// 256 image rows (4 KB) from firstRow into the packet at packetOffset. Each row wraps on its own
// so that no block can reach past the image.
void CopyImageRows(JobState& job, uint32_t firstRow, std::size_t packetOffset);

// Puts the packet check behind the payload and frames the packet into TxFrame.
uint16_t SealRequest(JobState& job, uint16_t payloadLength);

// A chip request (code and argument) with the bare job descriptor.
uint16_t BuildChipCommand(JobState& job, const Controls& controls, uint8_t code, uint16_t argument);

// A 4 KB program block of the area starting at areaStart, behind the job descriptor.
uint16_t BuildProgramBlock(JobState& job, const Controls& controls, uint8_t code,
                           uint16_t blockIndex, uint32_t areaStart);

// The 528 OTP bytes behind the job descriptor.
uint16_t BuildOtpBlock(JobState& job, const Controls& controls, uint8_t lowArgument);

// The option-byte write: the job descriptor and the 128 bytes of OptionImage.
uint16_t BuildOptionBytes(JobState& job, const Controls& controls);

// A 4 KB download block of the area starting at areaStart, without descriptor.
uint16_t BuildDownloadBlock(JobState& job, uint8_t code, uint16_t blockIndex, uint32_t areaStart);

// An STM32L1 EEPROM block of a download: its argument counts on from the flash blocks.
uint16_t BuildDownloadEepBlock(JobState& job, uint16_t argument);

}  // namespace tarkon
