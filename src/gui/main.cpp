// tarkonst8: the desktop window. --simulate starts the simulated programmer on a pseudo-terminal
// and connects to it; --port PATH lists a port that discovery does not find and connects to it.
// --project FILE opens with that project loaded; an object file named as the argument is loaded
// as soon as a chip is chosen.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>

#include "gui/TTarkonSTxPrg.h"
#include "transport/SerialLink.h"
#include "transport/SimulatorProcess.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TarkonST8"));
  QApplication::setOrganizationName(QStringLiteral("TarkonST8"));
  QApplication::setApplicationVersion(QStringLiteral(TARKON_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("TarkonST8 programmer for STM8 and STM32"));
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
  parser.addOption(simulate);
  parser.addOption(port);
  parser.addOption(project);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("An object file, loaded once a chip is chosen."),
                               QStringLiteral("[FILE]"));
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "tarkonst8: one object file at most\n");
    return 2;
  }

  std::vector<std::string> namedPorts;
  std::string startPort = parser.value(port).toStdString();
  if (!startPort.empty()) namedPorts.push_back(startPort);

  tarkon::SimulatorProcess simulator;  // outlives the window, whose port it serves
  if (parser.isSet(simulate)) {
    std::string error;
    if (!simulator.Start({}, error)) {
      std::fprintf(stderr, "tarkonst8: %s\n", error.c_str());
      QMessageBox::critical(nullptr, QStringLiteral("TarkonST8"), QString::fromStdString(error));
      return 2;
    }
    startPort = simulator.portPath();
    namedPorts.push_back(startPort);
  }

  tarkon::SerialLink link;
  link.SetNamedPorts(namedPorts);
  tarkon::TTarkonSTxPrg window(link, tarkon::WindowOptions{QString(), startPort});
  window.AttachSerialLink(link);
  window.show();
  window.FormShow();
  window.files().OpenAtStart(parser.value(project), parser.positionalArguments().value(0));
  const int status = QApplication::exec();
  link.Close();
  return status;
}
