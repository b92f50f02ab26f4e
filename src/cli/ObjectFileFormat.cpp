/*
 * Maps the kind of a file, as the core's FileKindOf tells it, to the reader for it, and a reader's
 * format to the words shown to the user.
 */
#include "cli/ObjectFileFormat.h"

#include "core/engine/DataFiles.h"

namespace tarkon::cli {

std::optional<formats::ObjectFormat> InputFormatOf(const std::filesystem::path& path) {
  using formats::ObjectFormat;
  switch (FileKindOf(path)) {
    case FileKind::Hex:
    case FileKind::A43:
      return ObjectFormat::IntelHex;
    case FileKind::Srec:
      return ObjectFormat::SRecord;
    case FileKind::Txt:
      return ObjectFormat::TiTxt;
    case FileKind::Elf:
      return ObjectFormat::Elf;
    case FileKind::Bin:
    // None is read as raw binary, while Unknown leaves the switch and gives nothing, so callers
    // must test the result before using it.
    case FileKind::None:
      return ObjectFormat::Binary;
    case FileKind::Unknown:
      break;
  }
  return std::nullopt;
}

std::string FormatName(formats::ObjectFormat format) {
  switch (format) {
    case formats::ObjectFormat::IntelHex:
      return "Intel HEX";
    case formats::ObjectFormat::SRecord:
      return "S-records";
    case formats::ObjectFormat::TiTxt:
      return "TI-TXT";
    case formats::ObjectFormat::Elf:
      return "ELF";
    case formats::ObjectFormat::Binary:
      break;
  }
  return "binary";
}

}  // namespace tarkon::cli
