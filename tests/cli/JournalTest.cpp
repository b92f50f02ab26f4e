// auto --journal and the journal command: every chip recorded, serial numbers handed out by
// the journal and never twice, across runs and failed chips.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

class Journal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string",
                                        "journal ", "-o", "prog.hex", "-intel"}));
  }
  QStringList Auto(const QString& port, const QStringList& more) const {
    return QStringList{"auto",
                       "--port",
                       port,
                       "--chip",
                       "STM8S105C6",
                       "--file",
                       files.path("prog.hex"),
                       "--journal",
                       files.path("line.db"),
                       "--sn-addr",
                       "0xFFF0",
                       "--no-wait"} +
           more;
  }
  Files files;
};

TEST_F(Journal, NumbersGoOnAcrossRunsAndAFailedChipsNumberIsVoid) {
  SimProgram sim;
  const CliResult first = RunCli(Auto(sim.port(), {"--sn", "0x1000", "--count", "2"}));
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("Chip 2: passed, serial number 0x00001001"), std::string::npos)
      << first.out;

  // A later run needs no --sn. Its second chip fails (request 21 opens chip 2, see the batch
  // tests): that number is void and the third chip gets the next one.
  SimProgram failing({"--result", "69", "--result-on", "21"});
  const CliResult second = RunCli(Auto(failing.port(), {"--count", "3"}));
  EXPECT_EQ(second.exitCode, 5) << second.out << second.err;
  EXPECT_NE(second.out.find("Chip 1: passed, serial number 0x00001002"), std::string::npos)
      << second.out;
  EXPECT_NE(second.out.find("Chip 2: failed, serial number 0x00001003"), std::string::npos);
  EXPECT_NE(second.out.find("Chip 3: passed, serial number 0x00001004"), std::string::npos);

  const CliResult summary = RunCli({"journal", files.path("line.db")});
  ASSERT_EQ(summary.exitCode, 0) << summary.err;
  EXPECT_NE(summary.out.find("Chips: 5 (4 passed, 1 failed)"), std::string::npos) << summary.out;
  EXPECT_NE(summary.out.find("failed (result code 0x45) 1"), std::string::npos) << summary.out;
  EXPECT_NE(summary.out.find("Serial numbers: 0x00001000 to 0x00001004 (1 void)"),
            std::string::npos)
      << summary.out;

  const CliResult csv = RunCli({"journal", files.path("line.db"), "--csv", files.path("rows.csv")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const QList<QByteArray> rows = files.Read("rows.csv").trimmed().split('\n');
  ASSERT_EQ(rows.size(), 6) << "a header and five chips";
  EXPECT_TRUE(rows[4].contains(",STM8S105C6,prog.hex,")) << rows[4].toStdString();
  EXPECT_TRUE(rows[4].contains(",0x00001003,void,failed,69")) << rows[4].toStdString();
}

TEST_F(Journal, NumberBelowTheJournalsNextIsRefusedBeforeTheProgrammerIsContacted) {
  SimProgram sim;
  ASSERT_EQ(RunCli(Auto(sim.port(), {"--sn", "0x20"})).exitCode, 0);
  const CliResult again = RunCli(Auto(sim.port(), {"--sn", "0x20"}));
  EXPECT_EQ(again.exitCode, 2) << again.out << again.err;
  EXPECT_NE(again.err.find("0x00000020 is below the production journal's next number, 0x00000021"),
            std::string::npos)
      << again.err;
  EXPECT_EQ(Count(sim.log(), " identify"), 1) << sim.log();
}

TEST_F(Journal, FileThatIsNotAJournalIsRefusedAndKept) {
  files.Write("notes.db", "serial,chip\n");
  SimProgram sim;
  const CliResult run = RunCli({"auto", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                                files.path("prog.hex"), "--journal", files.path("notes.db")});
  EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
  EXPECT_NE(run.err.find(files.path("notes.db").toStdString()), std::string::npos) << run.err;
  EXPECT_EQ(Count(sim.log(), " identify"), 0) << "nothing was sent";
  EXPECT_EQ(RunCli({"journal", files.path("notes.db")}).exitCode, 6);
  EXPECT_EQ(files.Read("notes.db"), QByteArray("serial,chip\n"));
}

// Each row describes its own chip: the flash checksum the log showed once that chip's number
// was in the image, the hash of the bytes it was sent, the hash of the object file.
TEST_F(Journal, EveryRowHoldsItsOwnChipsChecksumAndHashes) {
  ASSERT_TRUE(QDir().mkpath(files.path("chips")));
  SimProgram sim({"--dump-chips", files.path("chips")});
  const CliResult run = RunCli(Auto(sim.port(), {"--sn", "0x2000", "--count", "3"}));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<std::string> logged;
  for (std::size_t at = 0; (at = run.out.find("Flash CheckSum  = ", at)) != std::string::npos;) {
    at += 18;
    logged.push_back(run.out.substr(at, 10));
  }
  ASSERT_EQ(logged.size(), 4U) << "the file's, then each chip's: " << run.out;

  const CliResult csv = RunCli({"journal", files.path("line.db"), "--csv", "-"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const QList<QByteArray> rows = QByteArray::fromStdString(csv.out).trimmed().split('\n');
  ASSERT_EQ(rows.size(), 4);
  const QList<QByteArray> header = rows[0].split(',');
  const auto column = [&header](const char* name) { return header.indexOf(QByteArray(name)); };
  QByteArrayList images;
  for (int chip = 1; chip <= 3; ++chip) {
    const QList<QByteArray> f = rows[chip].split(',');
    EXPECT_EQ(f[column("flash_checksum")].toStdString(), logged[chip]) << "chip " << chip;
    EXPECT_EQ(f[column("object_sha256")],
              QCryptographicHash::hash(files.Read("prog.hex"), QCryptographicHash::Sha256).toHex());
    images.push_back(f[column("image_sha256")]);
  }
  EXPECT_NE(logged[1], logged[2]);
  EXPECT_NE(logged[2], logged[3]);
  EXPECT_TRUE(images[0] != images[1] && images[1] != images[2] && images[0] != images[2]);

  // --json carries the same fields.
  const CliResult json = RunCli({"journal", files.path("line.db"), "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["rows"].size(), 3U);
  EXPECT_EQ(document["rows"][2]["imageSha256"], images[2].toStdString());
  EXPECT_EQ(document["rows"][2]["serialNumber"], 0x2002);
  EXPECT_EQ(std::stoul(logged[3], nullptr, 16), document["rows"][2]["flashChecksum"]);

  // The last chip holds what its row says it was sent: its flash as read back, then its
  // EEPROM (1 KB, written with the flash) and option bytes as the simulator holds them.
  const CliResult read = RunCli(
      {"read", "--port", sim.port(), "--chip", "STM8S105C6", "--save", files.path("chip3.bin")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  QCryptographicHash held(QCryptographicHash::Sha256);
  held.addData(files.Read("chip3.bin"));
  held.addData(files.Read("chips/chip-3.eeprom").left(1024));
  held.addData(files.Read("chips/chip-3.options"));
  EXPECT_EQ(held.result().toHex(), images[2]);
}

}  // namespace
}  // namespace tarkon::clitest
