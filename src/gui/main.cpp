// tarkonst8: the desktop window. --simulate starts the simulated programmer on a pseudo-terminal
// and connects to it; --port PATH lists a port that discovery does not find and connects to it.
// --port given more than once, --all-ports and --simulate --ports N open the station view: a
// tile for each programmer, each round a chip on all of them.
// --project FILE opens with that project loaded; an object file named as the argument is loaded
// as soon as a chip is chosen. --lang en|zh builds the window in English or Chinese (default: the
// choice kept from the Help menu, else Chinese). Paths are taken as the bytes given, so a name
// that is not valid UTF-8 opens too. SIGTERM ends a running operation cleanly (after the
// request in flight, the chip counted as failed) before the window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/PortLabel.h"
#include "gui/TTarkonSTxPrg.h"
#include "gui/TerminationSignal.h"
#include "gui/files/FileNames.h"
#include "gui/language/InterfaceLanguage.h"
#include "transport/SerialLink.h"
#include "transport/SimulatorProcess.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TarkonST8"));
  QApplication::setOrganizationName(QStringLiteral("TarkonST8"));
  QApplication::setApplicationVersion(QStringLiteral(TARKON_VERSION));
  QApplication::setWindowIcon(tarkon::ProgramIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "TarkonST8 programmer for STM8 and STM32\n\n"
      "Keys in the window: Space or Enter starts an automatic run (F5 too), Ctrl+K chooses the "
      "chip, F3 loads an object file, Ctrl+F3 opens a project, Ctrl+F2 saves it, Ctrl+Q or "
      "Ctrl+X exits. On an STM32F0/F1 option page a bit cell in focus takes 0 and 1."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption simulate(
      QStringLiteral("simulate"),
      QStringLiteral("Start the simulated programmer (tarkonst8-sim) and connect to it."));
  const QCommandLineOption port(
      QStringLiteral("port"),
      QStringLiteral("List this serial port too and connect to it at start-up; given more than "
                     "once, open the station view with a tile for each."),
      QStringLiteral("PATH"));
  const QCommandLineOption project(QStringLiteral("project"),
                                   QStringLiteral("Open with this project file (.prj) loaded."),
                                   QStringLiteral("FILE"));
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("The window's language: zh (Chinese) or en (English); it overrides the "
                     "choice made in the Help menu."),
      QStringLiteral("zh|en"));
  const QCommandLineOption allPorts(
      QStringLiteral("all-ports"),
      QStringLiteral("Open the station view on every port listed: a chip on each programmer."));
  const QCommandLineOption simulatedPorts(
      QStringLiteral("ports"),
      QStringLiteral("With --simulate: start N simulated programmers, in the station view."),
      QStringLiteral("N"));
  parser.addOption(simulate);
  parser.addOption(port);
  parser.addOption(allPorts);
  parser.addOption(simulatedPorts);
  parser.addOption(project);
  parser.addOption(lang);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("An object file, loaded once a chip is chosen."),
                               QStringLiteral("[FILE]"));
  parser.process(tarkon::ByteArguments(argc, argv));
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "tarkonst8: one object file at most\n");
    return 2;
  }
  const tarkon::StartLanguage start = tarkon::ChooseStartLanguage(
      parser.isSet(lang)
          ? std::optional<QString>(QFile::decodeName(tarkon::ArgumentBytes(parser.value(lang))))
          : std::nullopt,
      QString());
  if (!start.error.isEmpty()) {
    std::fprintf(stderr, "tarkonst8: %s\n", qPrintable(start.error));
    return 2;
  }
  tarkon::Language language = start.language;
  // Installed before any window is built: forms translate their texts when they are set up.
  const tarkon::InterfaceTranslation translation(language);
  if (!translation.installed()) {
    std::fprintf(stderr,
                 "tarkonst8: the English texts built into the program could not be loaded; "
                 "the window is in Chinese.\n");
    language = tarkon::Language::Chinese;
  }

  std::vector<std::string> namedPorts;
  std::vector<tarkon::StationPort> stationPorts;
  for (const QString& value : parser.values(port)) {
    const std::string path = tarkon::ArgumentBytes(value).toStdString();
    namedPorts.push_back(path);
    stationPorts.push_back({tarkon::PortLabel(path), path});
  }
  const std::string startPort = namedPorts.empty() ? std::string() : namedPorts.front();
  int simulatedCount = 0;
  if (parser.isSet(simulatedPorts)) {
    bool number = false;
    simulatedCount = parser.value(simulatedPorts).toInt(&number);
    if (!number || simulatedCount < 1 || simulatedCount > 64 || !parser.isSet(simulate)) {
      std::fprintf(stderr, "tarkonst8: --ports N takes 1 to 64 and needs --simulate\n");
      return 2;
    }
  }
  const bool station = stationPorts.size() > 1 || parser.isSet(allPorts) || simulatedCount > 0;

  // They outlive the window, whose ports they serve.
  std::vector<std::unique_ptr<tarkon::SimulatorProcess>> simulators;
  tarkon::SerialLink link;
  tarkon::WindowOptions options;
  options.startPort = startPort;
  options.language = language;
  // Shown before anything can fail, so that a box at start-up opens over it.
  tarkon::TTarkonSTxPrg window(link, options);
  window.show();
  if (parser.isSet(simulate)) {
    if (simulatedCount > 0) stationPorts.clear();
    for (int i = 1; i <= std::max(simulatedCount, 1); ++i) {
      auto& simulator = simulators.emplace_back(std::make_unique<tarkon::SimulatorProcess>());
      std::string error;
      if (!simulator->Start({}, error)) {
        std::fprintf(stderr, "tarkonst8: %s\n", error.c_str());
        QMessageBox::critical(&window, QStringLiteral("TarkonST8"), QString::fromStdString(error));
        return 2;
      }
      namedPorts.push_back(simulator->portPath());
      if (simulatedCount > 0) {
        stationPorts.push_back({"sim" + std::to_string(i), simulator->portPath()});
      }
    }
    window.SetStartPort(simulators.front()->portPath());
  }
  // With --all-ports the station takes every port listed at start-up.
  if (parser.isSet(allPorts) && simulatedCount == 0) stationPorts.clear();
  window.SetStationPorts(stationPorts, station);
  link.SetNamedPorts(namedPorts);
  window.AttachSerialLink(link);
  // SIGTERM stops a running operation after the request in flight, then closes the window.
  const tarkon::TerminationSignal termination;
  QObject::connect(&termination, &tarkon::TerminationSignal::Received, &window,
                   &tarkon::TTarkonSTxPrg::Terminate);
  window.FormShow();
  window.files().OpenAtStart(tarkon::ArgumentBytes(parser.value(project)),
                             tarkon::ArgumentBytes(parser.positionalArguments().value(0)));
  const int status = QApplication::exec();
  link.Close();
  return status;
}
