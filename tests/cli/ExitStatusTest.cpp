// The exit status of an operation comes from the engine's typed report of its end: the
// outcome decides, whatever the texts say.
#include <gtest/gtest.h>

#include "cli/ExitStatus.h"
#include "core/link/ResultCodes.h"

namespace tarkon::cli {
namespace {

TEST(ExitStatusOf, TheOutcomeDecides) {
  const struct {
    OperationOutcome outcome;
    uint8_t resultCode;
    ExitStatus status;
  } cases[] = {
      {OperationOutcome::Succeeded, 0, ExitStatus::Success},
      {OperationOutcome::TimedOut, 0, ExitStatus::Timeout},
      {OperationOutcome::Failed, kResultDataDiffer, ExitStatus::Failed},
      {OperationOutcome::Failed, 0, ExitStatus::Failed},  // a receive error
      // An operation still reported as running or never started is no success.
      {OperationOutcome::Running, 0, ExitStatus::Failed},
      {OperationOutcome::None, 0, ExitStatus::Failed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusOf(OperationFinished{Operation::Verify, c.outcome, c.resultCode}), c.status)
        << static_cast<int>(c.outcome) << " " << int{c.resultCode};
  }
}

}  // namespace
}  // namespace tarkon::cli
