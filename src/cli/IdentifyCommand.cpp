// identify: the connection alone; the engine has logged the programmer's name and settings.
#include "cli/Commands.h"

namespace tarkon::cli {

ExitStatus RunIdentify(Session& session) {
  session.presenter().Note("Programmer on " + session.portName() + ": " +
                           session.presenter().infoPanel());
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
