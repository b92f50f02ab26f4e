// Which commands need no programmer, and running one of them.
#include <array>
#include <string_view>

#include "cli/Commands.h"

namespace tarkon::cli {
namespace {

struct FileCommand {
  std::string_view name;
  ExitStatus (*run)(const CliOptions&, RunReport&);
};

// Both lookups below go through this table, so a new file command needs a row here and a larger
// array size.
constexpr std::array<FileCommand, 4> kFileCommands = {{
    {"chips", &RunChips},
    {"convert", &RunConvert},
    {"info", &RunInfo},
    {"journal", &RunJournal},
}};

// The pointer refers to the static table, so it stays valid for the whole run; nullptr means the
// name has no row.
const FileCommand* FindFileCommand(std::string_view name) {
  for (const FileCommand& command : kFileCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

bool IsFileCommand(std::string_view command) {
  return FindFileCommand(command) != nullptr;
}

ExitStatus RunFileCommand(const CliOptions& options, RunReport& report) {
  const FileCommand* command = FindFileCommand(options.command);
  // An unknown name yields a usage status without adding an error to the report.
  return command != nullptr ? command->run(options, report) : ExitStatus::Usage;
}

}  // namespace tarkon::cli
