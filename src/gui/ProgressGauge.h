// A progress bar that shows an operation's progress as Gauge1 does: blue while it goes well,
// red once it failed.
#pragma once

#include "core/base/EngineEvents.h"

class QProgressBar;

namespace tarkon {

void ShowOperationProgress(QProgressBar& gauge, const OperationProgress& event);

}  // namespace tarkon
