// Each journal row traces its own chip: the hash and checksum of every byte that chip was sent,
// and with --record-chip-id its unique ID, compared with what the simulated chip holds after it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <set>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

// One auto job for the parameterized test, with what the expected hash has to cover. The test does
// not work eepromBytes and otp out of the arguments, so a change to job may need a change to them.
struct TraceCase {
  const char* name;
  QStringList job;  // chip, files and serial-number address
  int eepromBytes;  // what the job sends of the chip's EEPROM (0: none)
  bool otp;         // the OTP image is sent
  bool recordChipId;
};

// GoogleTest adds this to the test's name, so names must be unique and made of letters, digits and
// underscores.
std::string CaseName(const testing::TestParamInfo<TraceCase>& param) {
  return param.param.name;
}

class ChipTrace : public testing::TestWithParam<TraceCase> {
 protected:
  // Makes the object files of both cases, whichever runs. Srec's assertions return only from Srec,
  // so each call is wrapped to stop SetUp as well.
  void SetUp() override {
    // The ranges end before their second address: 0x4000 to 0x4400 is 1024 bytes, the eepromBytes
    // of the STM8 case.
    ASSERT_NO_FATAL_FAILURE(
        files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string", "trace ", "-generate",
                    "0x4000", "0x4400", "-repeat-string", "eeprom ", "-o", "stm8.hex", "-intel"}));
    ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x08000000", "0x08020000", "-repeat-string",
                                        "trace32 ", "-o", "stm32.hex", "-intel"}));
    ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x1FFF7800", "0x1FFF7A10", "-repeat-string",
                                        "otp ", "-o", "otp.hex", "-intel"}));
    ASSERT_TRUE(QDir().mkpath(files.path("chips")));
  }
  QStringList Job(const QStringList& job) const {
    QStringList args;
    // The case table is built before any scratch directory exists, so its paths hold a
    // six-character placeholder: "{dir}/otp.hex" becomes the path of otp.hex in this test's
    // directory.
    for (const QString& arg : job)
      args << (arg.startsWith("{dir}/") ? files.path(arg.mid(6)) : arg);
    return args;
  }
  // The CSV's rows as fields, the header first.
  std::vector<QList<QByteArray>> Rows() const {
    const CliResult csv = RunCli({"journal", files.path("line.db"), "--csv", "-"});
    // An ASSERT needs a function that returns void, so a failed export is only recorded here; the
    // row count in the test then stops it.
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    std::vector<QList<QByteArray>> rows;
    // Trimming drops the last newline, which would otherwise give an empty row. Fields are split
    // at every comma, without regard to quotes.
    for (const QByteArray& line : QByteArray::fromStdString(csv.out).trimmed().split('\n')) {
      rows.push_back(line.split(','));
    }
    return rows;
  }
  Files files;
};

// Both serial-number addresses lie inside the flash file (0xFFF0 below 0x10000, 0x0801FFF0 below
// 0x08020000), so the number changes the flash image and with it the hash.
const TraceCase kCases[] = {
    {"Stm8FlashEepromOptions",
     {"--chip", "STM8S105C6", "--file", "{dir}/stm8.hex", "--eeprom-write", "on", "--sn-addr",
      "0xFFF0"},
     1024,
     false,
     false},
    {"Stm32FlashOtpOptionsAndChipId",
     {"--chip", "STM32F205RB", "--file", "{dir}/stm32.hex", "--otp", "{dir}/otp.hex",
      "--eeprom-write", "on", "--sn-addr", "0x0801FFF0", "--record-chip-id"},
     0,
     true,
     true},
};

TEST_P(ChipTrace, EachRowHoldsTheHashOfWhatItsChipReceived) {
  const TraceCase& c = GetParam();
  const QString uid = "a1b2c3d4e5f60718293a4b5c";
  // The simulator has an ID in both cases, so the STM8 case also shows that the column stays empty
  // without --record-chip-id.
  SimProgram sim({"--dump-chips", files.path("chips"), "--uid", uid});
  // One chip a run, so that the simulator's chip can be taken after each.
  for (int chip = 1; chip <= 3; ++chip) {
    QStringList args{"auto", "--port", sim.port(), "--journal", files.path("line.db"), "--no-wait"};
    // Only the first run names a starting number. The later ones share its journal and must still
    // get new numbers, or the count of different hashes at the end falls short.
    if (chip == 1)
      args << "--sn"
           << "0x5000";
    const CliResult run = RunCli(args + Job(c.job));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 4U) << "a header and three chips";
  // Columns are found by their header name, so their order is free, but one renamed in the CSV
  // must be renamed here too.
  const auto column = [&rows](const char* name) { return rows[0].indexOf(QByteArray(name)); };
  std::set<QByteArray> hashes;
  for (int chip = 1; chip <= 3; ++chip) {
    const QString stem = QString("chips/chip-%1.").arg(chip);
    const QByteArray flash = files.Read(stem + "flash");
    const QByteArray eeprom = files.Read(stem + "eeprom");
    const QByteArray options = files.Read(stem + "options");
    // Read gives an empty array for a file that is absent, so this catches a missing dump before
    // it is hashed.
    ASSERT_FALSE(flash.isEmpty()) << "chip " << chip << " was not dumped";
    // left() would quietly return fewer bytes from a shorter dump.
    ASSERT_GE(eeprom.size(), c.eepromBytes);
    // The hash runs over the parts joined together, so their order counts: flash, EEPROM, OTP,
    // option bytes.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(flash);
    hash.addData(eeprom.left(c.eepromBytes));
    if (c.otp) hash.addData(files.Read(stem + "otp"));
    hash.addData(options);
    uint32_t sum = 0;
    // Where char is signed, 0xFF would otherwise count as -1 and spoil the sum.
    for (const char byte : flash) sum += static_cast<uint8_t>(byte);
    // The two's complement of the sum's low 16 bits: a sum of 0x12345 gives 0x10000 - 0x2345 =
    // 0xDCBB. The last mask turns the 0x10000 of a zero sum into 0.
    const uint32_t checksum = (0x10000U - (sum & 0xFFFFU)) & 0xFFFFU;

    // Row 0 is the header, so chip n is row n.
    const QList<QByteArray>& row = rows[static_cast<std::size_t>(chip)];
    EXPECT_EQ(row[column("image_sha256")], hash.result().toHex()) << "chip " << chip;
    EXPECT_EQ(row[column("flash_checksum")].toUInt(nullptr, 16), checksum) << "chip " << chip;
    EXPECT_EQ(row[column("chip_uid")], c.recordChipId ? uid.toLatin1() : QByteArray())
        << "chip " << chip;
    hashes.insert(row[column("image_sha256")]);
  }
  EXPECT_EQ(hashes.size(), 3U) << "each chip has its own number in its image";
}

INSTANTIATE_TEST_SUITE_P(Cli, ChipTrace, testing::ValuesIn(kCases), CaseName);

// In a gang run each port's rows carry the ID of the chip in that port's socket.
TEST(ChipTraceGang, EachPortsRowsCarryItsOwnChipsId) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x08000000", "0x08010000", "-repeat-string",
                                      "gang ", "-o", "prog.hex", "-intel"}));
  const QString uids[2] = {"000102030405060708090a0b", "f0e1d2c3b4a5968778695a4b"};
  // SimProgram cannot be copied; these elements are constructed in place.
  SimProgram sims[2] = {SimProgram({"--uid", uids[0]}), SimProgram({"--uid", uids[1]})};
  const CliResult run =
      RunCli({"auto", "--port", sims[0].port(), "--port", sims[1].port(), "--chip", "STM32F103C8",
              "--file", files.path("prog.hex"), "--journal", files.path("line.db"),
              "--record-chip-id", "--count", "2", "--no-wait"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const CliResult csv = RunCli({"journal", files.path("line.db"), "--csv", "-"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const QList<QByteArray> lines = QByteArray::fromStdString(csv.out).trimmed().split('\n');
  // The header and two chips on each of two ports: --count holds for each port, not for the whole
  // gang.
  ASSERT_EQ(lines.size(), 5) << csv.out;
  const QList<QByteArray> header = lines[0].split(',');
  int fromPort[2] = {0, 0};
  for (int i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> row = lines[i].split(',');
    // The port column decides which ID the row must carry, so the order in which the two ports'
    // rows were written does not matter.
    const int port = row[header.indexOf("port")] == sims[0].port().toLatin1() ? 0 : 1;
    EXPECT_EQ(row[header.indexOf("chip_uid")], uids[port].toLatin1()) << lines[i].toStdString();
    ++fromPort[port];
  }
  EXPECT_EQ(fromPort[0], 2);
  EXPECT_EQ(fromPort[1], 2);
}

TEST(ChipTraceUsage, ChipIdOfAnStm8IsRefusedBeforeAnythingIsSent) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x10000", "-repeat-string", "x", "-o", "prog.hex", "-intel"}));
  SimProgram sim;
  const CliResult run = RunCli({"auto", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                                files.path("prog.hex"), "--record-chip-id"});
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
  EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
  EXPECT_NE(run.err.find("--record-chip-id is for STM32 chips only"), std::string::npos) << run.err;
  // The simulator logs the requests it gets, and a run opens with the identification, so none in
  // the log means the chip was never addressed.
  EXPECT_EQ(Count(sim.log(), " identify"), 0) << sim.log();
}

}  // namespace
}  // namespace tarkon::clitest
