// The project file (.prj): the job as text, one value a line, so that it can be set up again
// with one command. Loading replays the user's actions through the engine in the file's order:
// family switch, chip, EEPROM switch, interface level, serial number, count limit, object file,
// option bytes. The format is described in docs/project-file.md.
#pragma once

#include <filesystem>
#include <string>

#include "core/base/Controls.h"
#include "core/base/JobState.h"

#include "core/engine/DataFiles.h"

namespace tarkon {

class Engine;

// Refuses without a chosen chip ("未选择芯片型号！") or loaded data ("未加载目标文件！").
// The text goes to a temporary file beside the target that then replaces it, so a failed save
// never leaves a half-written project. Confirms with a message box naming the file.
bool SaveProjectFile(Engine& engine, const std::filesystem::path& path);

// Lines may end with CR LF or LF. A wrong first line is refused with "Not Valid Tarkonxx
// Project File"; a file that ends early or holds no integer where one is due stops at that line
// with a message box naming the line and what was expected, leaving applied what came before.
// An object file that has moved is offered for relocation (Presenter::AskYesNo, then
// Presenter::ChooseObjectFile). The report is ok when the whole file was read; otherwise its
// reason is the message shown and its line the line that stopped the load. The object file's
// own load reports its own event.
FileReport LoadProjectFile(Engine& engine, const std::filesystem::path& path);

// The text a save would write for the job as it stands (CR LF lines). A front end compares it
// with the text at the last load or save to tell whether the job has changed since.
std::string ProjectFileText(const JobState& job, const Controls& controls);

// "Save to Project File" and SpdBtnLdPrj / "Load From Project File". The save says whether a
// file was written; the load gives its report (an empty file name when the user cancelled).
bool SavetoProjectFile1Click(Engine& engine, const FileChooser& chooseFile);
FileReport SpdBtnLdPrjClick(Engine& engine, const FileChooser& chooseFile);

}  // namespace tarkon
