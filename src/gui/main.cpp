// tarkonst8: the desktop window. --simulate starts the simulated programmer on a pseudo-terminal
// and connects to it; --port PATH lists a port that discovery does not find and connects to it.
// --project FILE opens with that project loaded; an object file named as the argument is loaded
// as soon as a chip is chosen. --lang en|zh builds the window in English or Chinese (default: the
// choice kept from the Help menu, else Chinese). Paths are taken as the bytes given, so a name
// that is not valid UTF-8 opens too. SIGTERM ends a running operation cleanly (after the
// request in flight, the chip counted as failed) before the window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <optional>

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
      QStringLiteral("List this serial port too and connect to it at start-up."),
      QStringLiteral("PATH"));
  const QCommandLineOption project(QStringLiteral("project"),
                                   QStringLiteral("Open with this project file (.prj) loaded."),
                                   QStringLiteral("FILE"));
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("The window's language: zh (Chinese) or en (English); it overrides the "
                     "choice made in the Help menu."),
      QStringLiteral("zh|en"));
  parser.addOption(simulate);
  parser.addOption(port);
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
  std::string startPort = tarkon::ArgumentBytes(parser.value(port)).toStdString();
  if (!startPort.empty()) namedPorts.push_back(startPort);

  tarkon::SimulatorProcess simulator;  // outlives the window, whose port it serves
  tarkon::SerialLink link;
  tarkon::WindowOptions options{QString(), startPort, language};
  // Shown before anything can fail, so that a box at start-up opens over it.
  tarkon::TTarkonSTxPrg window(link, options);
  window.show();
  if (parser.isSet(simulate)) {
    std::string error;
    if (!simulator.Start({}, error)) {
      std::fprintf(stderr, "tarkonst8: %s\n", error.c_str());
      QMessageBox::critical(&window, QStringLiteral("TarkonST8"), QString::fromStdString(error));
      return 2;
    }
    namedPorts.push_back(simulator.portPath());
    window.SetStartPort(simulator.portPath());
  }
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
