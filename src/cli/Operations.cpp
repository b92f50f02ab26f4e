/*
 * Holds one table of the commands that start an engine operation and answers questions about a
 * command word from it. The other functions go through FindOperation, so a new row is enough to
 * make a command known to them. A word outside the table needs no chip and no object file, and
 * meets no chip restriction.
 */
#include "cli/Operations.h"

#include <array>
#include <string>

#include "cli/Commands.h"
#include "core/chips/ChipLine.h"

namespace tarkon::cli {
namespace {

// The size must follow the rows: one row too many does not compile, one too few leaves an entry
// with an empty name and a null start.
constexpr std::array<Operation, 12> kOperations = {{
    {"auto", &Engine::AutoSpdBtnClick, true, Applies::AnyChip},
    {"download", &Engine::SpdBtnDownLoadClick, true, Applies::AnyChip},
    {"blank", &Engine::SpdBtnBlankChkClick, false, Applies::Stm32},
    {"erase", &Engine::SpdBtnEraseClick, false, Applies::Stm32},
    {"program", &Engine::SpdBtnProgClick, true, Applies::AnyChip},
    {"verify", &Engine::SpdBtnVerifyClick, true, Applies::AnyChip},
    {"read", &Engine::ReadChipMemory1Click, false, Applies::AnyChip},
    {"read-options", &Engine::ReadOptionByte1Click, false, Applies::AnyChip},
    {"write-options", &Engine::SpdBtnWrtOPBClick, false, Applies::AnyChip},
    {"write-otp", &Engine::WriteOTPMemory1Click, true, Applies::Stm32F2F4},
    {"verify-otp", &Engine::VerifyOTPMemory1Click, false, Applies::Stm32F2F4},
    {"chip-id", &Engine::ReadSTM32xChipID1Click, false, Applies::Stm32},
}};

}  // namespace

// The match is exact, case included. The pointer leads into the constant table and stays valid for
// the whole run.
const Operation* FindOperation(std::string_view name) {
  for (const Operation& operation : kOperations) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

bool CommandNeedsChip(const std::string& command) {
  return FindOperation(command) != nullptr;
}

bool CommandNeedsObject(const std::string& command) {
  const Operation* operation = FindOperation(command);
  return operation != nullptr && operation->needsObject;
}

// An empty text means that the command may run on the job's chip.
std::string CommandChipRestriction(const std::string& command, const JobState& job) {
  const Operation* operation = FindOperation(command);
  if (operation == nullptr) return {};
  // The window offers these only for the lines named: the menu items are disabled otherwise.
  if (operation->applies == Applies::Stm32 && job.IsStm32 == 0) {
    return "The command " + command + " is for STM32 chips only.";
  }
  if (operation->applies == Applies::Stm32F2F4 && !IsStm32F2F4(job)) {
    return "The command " + command + " is for STM32F2/F4 chips only (they have the OTP area).";
  }
  return {};
}

}  // namespace tarkon::cli
