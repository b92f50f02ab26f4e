// Loading data files into the job's images and saving image ranges back as raw binary: the
// object file into MainImage, data-EEPROM files into its EEPROM area, OTP files into OtpImage
// and option-byte files into OptionImage. The front ends choose the paths; these routines pick
// the reader by extension and family, check the preconditions and refresh the views, report
// and job state afterwards. Every refusal and failure is shown through the engine's presenter
// and returned as a FileReport (whose reason is the text shown); loads also report it as an
// event (EngineEvents::OnFileLoaded or OnFileRefused).
#pragma once

#include <filesystem>
#include <functional>

#include "core/base/EngineEvents.h"

namespace tarkon {

class Engine;

// What a file's extension says it holds. Only the first three characters of the extension
// count for the classic kinds (letters in any case, digits exactly): HEX, A43, BIN, S1 and a
// digit (S-record), TXT. Other names count by the whole extension: .elf, .axf and .out are ELF,
// .s28, .s37, .srec and .mot S-records, .ihex Intel HEX.
enum class FileKind { Hex, A43, Bin, Srec, Txt, Elf, None, Unknown };

FileKind FileKindOf(const std::filesystem::path& path);

// ---- Operations on a path (the CLI and the project loader call these directly) ----

// Refills MainImage with the family's blank value and reads the object file. On success the job
// is loaded (ObjectLoaded = 1), the file's identity is kept for the configuration block and the
// ranges, checksums and views are shown. A file of unknown kind, or one that cannot be read or
// is malformed, is named in the log with the reason and leaves the job not loaded, with the
// images (and so the views) as they were before the attempt. Data that
// lies outside the image, or outside the chip's flash and EEPROM ranges, is reported with its
// byte count.
FileReport LoadObjectFile(Engine& engine, const std::filesystem::path& path);

// The three loaders below refuse a file that gives their area no byte (an empty file, or one
// whose data all lies elsewhere), as the object loader refuses a file without data.
// Overlays data-EEPROM data on MainImage (STM8 and STM32L1 only); a refused file leaves the
// image as it was.
FileReport LoadEepDataFile(Engine& engine, const std::filesystem::path& path);
// Reads OTP data into a blank OtpImage (STM32F2/F4 only).
FileReport LoadOtpFile(Engine& engine, const std::filesystem::path& path);
// Reads option bytes at the chip line's option base, completes the complements and logs them.
// A file that cannot be read leaves OptionImage as it was.
FileReport LoadOptionByteFile(Engine& engine, const std::filesystem::path& path);

// Raw binary saves; an empty or inverted range writes nothing and says so in the log.
FileReport SaveMemoryToFile(Engine& engine, const std::filesystem::path& path);  // chip flash range
FileReport SaveEepDataToFile(Engine& engine,
                             const std::filesystem::path& path);  // chip EEPROM range
FileReport SaveOptionByteToFile(Engine& engine, const std::filesystem::path& path);  // 128 bytes
FileReport SaveOtpDataToFile(Engine& engine, const std::filesystem::path& path);     // 528 bytes

// ---- The menu and toolbar commands ----
// A chooser runs the file dialog and gives the chosen path, or an empty path when the user
// cancelled. It is asked only once the command's preconditions hold.
using FileChooser = std::function<std::filesystem::path()>;

// SpdBtnOpen / "&Load Object File". The EEPROM write switch follows the image afterwards in
// every case, also when no chip is chosen or the dialog was cancelled.
void FileOpenBtnClick(Engine& engine, const FileChooser& chooseFile);
void LoadEEPDataFile1Click(Engine& engine, const FileChooser& chooseFile);
void LoadFileOTPClick(Engine& engine, const FileChooser& chooseFile);
void LoadOptionByteFile1Click(Engine& engine, const FileChooser& chooseFile);
void FileSaveBtnClick(Engine& engine, const FileChooser& chooseFile);
void SaveEEPData1Click(Engine& engine, const FileChooser& chooseFile);
void SaveOptionByte1Click(Engine& engine, const FileChooser& chooseFile);
void SaveOTPDatatoFile1Click(Engine& engine, const FileChooser& chooseFile);

}  // namespace tarkon
