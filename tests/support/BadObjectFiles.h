// Malformed object files, each with the file, line and reason its reader must name: the
// readers' own tests and the command line's convert run the same table.
#pragma once

namespace tarkon::testfiles {

// Pairs broken object files in three text formats with the complaint expected for each. An entry
// holds the whole file as a string, the format to read it as, and two pieces of the message: where
// the fault is and what it is. The table is plain data, so a test can loop over it and feed each
// text to the reader that its format selects. Lines and columns in the expected messages count
// from 1, and blank lines count too.
enum class Syntax { IntelHex, SRecord, TiTxt };

// The expected message is split in two so that a test can check the position and the reason
// separately, while other words may stand between them.
struct BadFile {
  const char* name;
  Syntax format;
  const char* text;
  // Gives the file as t.hex whatever the format, so the text must be read under that name. A fault
  // of the whole file, as in HexEmpty, has no line number.
  const char* error;   // expected at the start of the message
  const char* reason;  // expected somewhere after it
};

// The first line of each file is good: its byte at address 0 must arrive, the bad line's must not.
inline const char* const kGoodHex = ":0100000011EE\n";
// The checksum is the ones' complement of the sum of count, address and data: 04 + 00 + 00 + 11 =
// 15, which gives EA.
inline const char* const kGoodS19 = "S104000011EA\n";

// The expected figures follow from the text, so change both together. In HexBadChecksum the bytes
// 01 00 01 00 22 add up to 0x24, whose two's complement is 0xDC, while the record ends in DD.
// Columns include the colon and any indentation: the G in HexBadDigit is the tenth character, and
// the two leading spaces in HexBadDigitIndented move the same position to 12.
inline const BadFile kBadFiles[] = {
    {"HexBadChecksum", Syntax::IntelHex, ":0100000011EE\n:0100010022DD\n",
     "t.hex, line 2: ", "checksum mismatch (expected 0xDC, found 0xDD)"},
    {"HexBadDigit", Syntax::IntelHex, ":0100000011EE\n:01000100G2DC\n",
     "t.hex, line 2: ", "invalid character 'G' at column 10"},
    {"HexBadDigitIndented", Syntax::IntelHex, ":0100000011EE\n  :01000100 2DC\n",
     "t.hex, line 2: ", "invalid character byte 0x20 at column 12"},
    {"HexLengthTooLong", Syntax::IntelHex, ":0100000011EE\n:0200010022DB\n",
     "t.hex, line 2: ", "length field says 2 data bytes but the record holds 1"},
    {"HexLengthTooShort", Syntax::IntelHex, ":0100000011EE\n:000001002222DB\n",
     "t.hex, line 2: ", "length field says 0 data bytes but the record holds 2"},
    {"HexOddDigits", Syntax::IntelHex, ":0100000011EE\n:0100010022DD0\n",
     "t.hex, line 2: ", "odd number of hex digits"},
    {"HexTruncated", Syntax::IntelHex, ":0100000011EE\n:01000100\n",
     "t.hex, line 2: ", "truncated record"},
    {"HexMissingColon", Syntax::IntelHex, ":0100000011EE\n\n0100010022DC\n",
     "t.hex, line 3: ", "expected ':' at the start of the record, found '0'"},
    {"HexUnknownType", Syntax::IntelHex, ":0100000011EE\n:00000006FA\n",
     "t.hex, line 2: ", "unknown record type 0x06"},
    {"HexShortExtendedAddress", Syntax::IntelHex, ":0100000011EE\n:0100000401FA\n",
     "t.hex, line 2: ", "extended address record needs 2 data bytes, found 1"},
    {"HexEmpty", Syntax::IntelHex, "\r\n\r\n", "t.hex: ", "no Intel HEX records"},
    {"S19BadChecksum", Syntax::SRecord, "S104000011EA\nS1040001226D\n",
     "t.hex, line 2: ", "checksum mismatch (expected 0xD8, found 0x6D)"},
    {"S19BadDigit", Syntax::SRecord, "S104000011EA\nS1040001x2D8\n",
     "t.hex, line 2: ", "invalid character 'x' at column 9"},
    {"S19CountMismatch", Syntax::SRecord, "S104000011EA\nS1050001227\n",
     "t.hex, line 2: ", "odd number of hex digits"},
    {"S19CountTooBig", Syntax::SRecord, "S104000011EA\nS1050001227D\n",
     "t.hex, line 2: ", "count field says 5 bytes but the record holds 4"},
    {"S19NoAddress", Syntax::SRecord, "S104000011EA\nS102FFFE\n",
     "t.hex, line 2: ", "truncated record (S1 needs 2 address bytes and a checksum, count is 2)"},
    {"S19MissingS", Syntax::SRecord, "S104000011EA\n:10400012264\n",
     "t.hex, line 2: ", "expected 'S' at the start of the record, found ':'"},
    {"S19UnknownType", Syntax::SRecord, "S104000011EA\nS4030000FC\n",
     "t.hex, line 2: ", "unknown record type S4"},
    {"S19TypeMissing", Syntax::SRecord, "S104000011EA\nS\n", "t.hex, line 2: ", "truncated record"},
    {"TiTxtDataFirst", Syntax::TiTxt, "11 22\nq\n",
     "t.hex, line 1: ", "data before the first address line"},
    {"TiTxtBadDigit", Syntax::TiTxt, "@0000\n11\n22 3Z\nq\n",
     "t.hex, line 3: ", "invalid character 'Z' at column 5"},
    {"TiTxtLongToken", Syntax::TiTxt, "@0000\n11\n22 333\nq\n",
     "t.hex, line 3: ", "expected bytes of two hex digits, found 3 digits at column 4"},
    {"TiTxtEmptyAddress", Syntax::TiTxt, "@0000\n11\n@\nq\n",
     "t.hex, line 3: ", "address line without an address"},
    {"TiTxtHugeAddress", Syntax::TiTxt, "@0000\n11\n@100000000\nq\n",
     "t.hex, line 3: ", "address beyond 32 bits"},
};

}  // namespace tarkon::testfiles
