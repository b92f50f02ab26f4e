#include "gui/TTarkonSTxPrg.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "core/base/ControlNames.h"
#include "core/base/PortLabel.h"
#include "gui/BusyControls.h"
#include "gui/ProgressGauge.h"
#include "gui/RadioGroups.h"
#include "gui/WindowSettings.h"
#include "gui/about/TAboutForm.h"
#include "gui/chipdialog/TCHipSelectForm.h"
#include "gui/language/LanguageMenu.h"
#include "gui/options/OptionPageForm.h"
#include "gui/options/OptionPages.h"
#include "gui/views/DifferenceMarks.h"
#include "gui/views/HexViewModel.h"
#include "transport/SerialLink.h"
#include "ui_TTarkonSTxPrg.h"

namespace tarkon {
namespace {

constexpr int kTimer1IntervalMs = 10;
// The log keeps this many lines: a production day must not grow memory without bound.
constexpr int kLogLineLimit = 10000;
// What a window's frame (title bar, borders) takes around it, at most, on a desktop.
constexpr int kFrameRoom = 48;
// Boxes held under a run key open at its release, or after this long without one.
constexpr int kHeldBoxesMs = 1000;

const char* const kKeySize = "window/size";
const char* const kKeyGeometry = "window/geometry";
const char* const kKeyPlace = "window/place";
const char* const kKeyPort = "link/port";
const char* const kKeyFamily = "chip/family";

}  // namespace

QIcon ProgramIcon() {
  // The packaging's icons, compiled in: the window has its icon installed or not.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/tarkonst8-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

TTarkonSTxPrg::TTarkonSTxPrg(Link& link, WindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      m_ui(std::make_unique<Ui::TTarkonSTxPrg>()),
      m_options(std::move(options)),
      m_presenter(*this),
      m_engine(link, m_presenter, m_events) {
  // The engine's texts in the window's language from the first line it logs.
  m_engine.SetLanguage(m_options.language);
  m_ui->setupUi(this);
  setWindowIcon(ProgramIcon());
  m_presenter.SetQuestionAnswerer([this](bool yes) { m_engine.AnswerQuestion(yes); });
  m_ui->InfoMemo->setMaximumBlockCount(kLogLineLimit);
  m_ui->SpinEditNum->findChild<QLineEdit*>()->setMaxLength(8);
  SetUpToolbarAndStatusBar();
  GroupRadioButtons(*m_ui->centralwidget);
  SetUpHexViews();
  // Created after the main window, as at the original start-up; both live as long as it does.
  m_chipDialog = new TCHipSelectForm(m_engine, this);
  m_aboutBox = new TAboutForm(this);
  new OptionPages(*this, m_engine, m_events, m_presenter);  // owned by the window
  new LanguageMenu(*m_ui->Help1, m_ui->About1, m_options.language, m_options.settingsFile,
                   m_presenter);  // owned by the Help menu

  m_timer1.setTimerType(Qt::PreciseTimer);
  m_timer1.setInterval(kTimer1IntervalMs);
  // The station's programmers tick with the window's engine: one wake-up for them all.
  connect(&m_timer1, &QTimer::timeout, this, [this] {
    m_engine.Timer1Timer();
    if (m_station != nullptr) m_station->Tick();
  });

  WireCommands();
  m_files = std::make_unique<WindowFiles>(*this, m_engine, m_presenter, m_options.settingsFile);
  m_journal = new WindowJournal(*this, m_engine, m_events, m_presenter, m_options.settingsFile);
  m_presenter.SetAutomaticRunGate([this] { return m_journal->AutomaticRunStarting(); });
  SetUpStation();
  WireLink();
  WireSettings();
  WireFamilyAndChip();
  WireGauge();
  SetUpBusyControls();
  m_heldBoxesTimer.setSingleShot(true);
  m_heldBoxesTimer.setInterval(kHeldBoxesMs);
  connect(&m_heldBoxesTimer, &QTimer::timeout, this, &TTarkonSTxPrg::ShowBoxesAfterKey);
  // Before the window is shown: it opens where it was, maximised when it was.
  RestorePlace(*OpenWindowSettings(m_options.settingsFile));
  // The window sees every key before its controls (Space and Enter start an automatic run).
  qApp->installEventFilter(this);
}

TTarkonSTxPrg::~TTarkonSTxPrg() = default;

void TTarkonSTxPrg::SetUpToolbarAndStatusBar() {
  const std::pair<QToolButton*, QStyle::StandardPixmap> glyphs[] = {
      {m_ui->SpdBtnExit, QStyle::SP_DialogCloseButton},
      {m_ui->SpdBtnOpen, QStyle::SP_DialogOpenButton},
      {m_ui->SpdBtnLdPrj, QStyle::SP_DirOpenIcon},
      {m_ui->SpdBtnDownLoad, QStyle::SP_ArrowDown},
      {m_ui->AutoSpdBtn, QStyle::SP_MediaPlay},
      {m_ui->SpdBtnBlankChk, QStyle::SP_FileDialogContentsView},
      {m_ui->SpdBtnErase, QStyle::SP_TrashIcon},
      {m_ui->SpdBtnProg, QStyle::SP_DialogSaveButton},
      {m_ui->SpdBtnVerify, QStyle::SP_DialogApplyButton},
      {m_ui->SpdBtnCompare, QStyle::SP_FileDialogInfoView},
      {m_ui->SpdBtnWrtOPB, QStyle::SP_FileDialogDetailedView},
      {m_ui->SpdBtnDev1, QStyle::SP_ComputerIcon},
  };
  for (const auto& [button, pixmap] : glyphs) button->setIcon(style()->standardIcon(pixmap));

  // StatusBar1: file checksum, chip checksum, object file path, online counter.
  const std::pair<QString, int> panels[] = {{tr("文件校验和："), 130},
                                            {tr("芯片校验和："), 130},
                                            {QString(), 300},
                                            {tr("联机计数器：0"), 120}};
  std::array<QLabel*, 4> labels{};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto* label = new QLabel(panels[i].first, m_ui->StatusBar1);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setMinimumWidth(panels[i].second);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    m_ui->StatusBar1->addWidget(label, i == 2 ? 1 : 0);
    labels[i] = label;
  }
  m_presenter.SetStatusPanels(labels);

  // Popup menus of the log and of the EEPROM view.
  m_ui->InfoMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_ui->InfoMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(m_ui->ClearInformation1);
    menu.exec(m_ui->InfoMemo->mapToGlobal(at));
  });
  m_ui->EEPDataView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_ui->EEPDataView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(m_ui->EEPLoadFile1);
    menu.exec(m_ui->EEPDataView->viewport()->mapToGlobal(at));
  });
}

void TTarkonSTxPrg::SetUpHexViews() {
  m_flashModel = new HexViewModel(m_engine.job(), m_ui->HexViewer);
  m_eepModel = new HexViewModel(m_engine.job(), m_ui->EEPDataView);
  SetUpHexView(m_ui->HexViewer, m_flashModel);
  SetUpHexView(m_ui->EEPDataView, m_eepModel);
  // What the last comparison saw: marked in the views, counted beside the status panels.
  auto* count = new QLabel(m_ui->StatusBar1);
  count->setObjectName(QStringLiteral("StatusDifferences"));
  m_ui->StatusBar1->addPermanentWidget(count);
  m_differenceMarks = new DifferenceMarks(
      m_events, {m_ui->HexViewer, m_flashModel, m_ui->TabSheetFlash},
      {m_ui->EEPDataView, m_eepModel, m_ui->TabSheetEEP}, *m_ui->ViewPageCtrl, *count, this);
  connect(m_ui->NextDifference1, &QAction::triggered, m_differenceMarks, &DifferenceMarks::Next);
  connect(m_ui->PreviousDifference1, &QAction::triggered, m_differenceMarks,
          &DifferenceMarks::Previous);
  connect(m_differenceMarks, &DifferenceMarks::marksChanged, this, [this](bool any) {
    m_ui->NextDifference1->setEnabled(any);
    m_ui->PreviousDifference1->setEnabled(any);
  });
  m_presenter.SetHexViewHandlers(
      [this](HexViewId view, const HexViewLayout& layout) {
        (view == HexViewId::Flash ? m_flashModel : m_eepModel)->ShowLayout(layout);
      },
      [this](HexViewId view, uint32_t imageOffset) {
        (view == HexViewId::Flash ? m_flashModel : m_eepModel)->RefreshRows(imageOffset);
      });
}

void TTarkonSTxPrg::WireCommands() {
  struct Command {
    QToolButton* button;
    QAction* item;
    void (Engine::*handler)();
  };
  const Command commands[] = {
      {m_ui->SpdBtnDownLoad, m_ui->Download1, &Engine::SpdBtnDownLoadClick},
      {m_ui->AutoSpdBtn, m_ui->AutoProgram1, &Engine::AutoSpdBtnClick},
      {m_ui->SpdBtnBlankChk, m_ui->BlankCheck1, &Engine::SpdBtnBlankChkClick},
      {m_ui->SpdBtnErase, m_ui->EraseChip1, &Engine::SpdBtnEraseClick},
      {m_ui->SpdBtnProg, m_ui->Programming1, &Engine::SpdBtnProgClick},
      {m_ui->SpdBtnVerify, m_ui->Verification1, &Engine::SpdBtnVerifyClick},
      {m_ui->SpdBtnWrtOPB, m_ui->WriteOptionByte1, &Engine::SpdBtnWrtOPBClick},
      {nullptr, m_ui->ReadOptionByte1, &Engine::ReadOptionByte1Click},
      {nullptr, m_ui->WriteOTPMemory1, &Engine::WriteOTPMemory1Click},
      {nullptr, m_ui->VerifyOTPMemory1, &Engine::VerifyOTPMemory1Click},
      {nullptr, m_ui->ReadChipMemory1, &Engine::ReadChipMemory1Click},
      {nullptr, m_ui->ReadSTM32xChipID1, &Engine::ReadSTM32xChipID1Click},
      {nullptr, m_ui->ShowOptionByte1, &Engine::ShowOptionByte1Click},
      {m_ui->SpdBtnCompare, m_ui->CompareWithChip1, &Engine::CompareWithChip1Click},
  };
  for (const Command& command : commands) {
    const auto run = [this, handler = command.handler] {
      if (stationView()) {
        StationCommand(handler);
      } else {
        (m_engine.*handler)();
      }
    };
    if (command.button != nullptr) connect(command.button, &QToolButton::clicked, this, run);
    connect(command.item, &QAction::triggered, this, run);
  }
  connect(m_ui->SpdBtnExit, &QToolButton::clicked, this, &TTarkonSTxPrg::SpdBtnExitClick);
  connect(m_ui->Exit1, &QAction::triggered, this, &TTarkonSTxPrg::SpdBtnExitClick);
  // Ctrl+Q as on the desktop around it, beside the form's Ctrl+X.
  m_ui->Exit1->setShortcuts({m_ui->Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  connect(m_ui->SelectChip1, &QAction::triggered, this, &TTarkonSTxPrg::DevButtonClick);
  connect(m_ui->About1, &QAction::triggered, this, &TTarkonSTxPrg::About1Click);
  connect(m_ui->ClearInformation1, &QAction::triggered, this,
          &TTarkonSTxPrg::ClearInformation1Click);
  connect(m_ui->DevButton, &QToolButton::clicked, this, &TTarkonSTxPrg::DevButtonClick);
}

void TTarkonSTxPrg::WireLink() {
  connect(m_ui->FreshBtn, &QPushButton::clicked, this, [this] {
    m_engine.FreshBtnClick();
    ShowDeviceTip();
  });
  connect(m_ui->BitBtnFindDev, &QPushButton::clicked, this, [this] {
    m_engine.BitBtnFindDevClick();
    ShowDeviceTip();
    NoteNoPorts();
  });
  connect(m_ui->ComboBoxCOM, &QComboBox::activated, this,
          [this](int index) { m_engine.SelectPort(index); });
  connect(&m_events, &EngineSignals::programmerConnected, this,
          [this](const ProgrammerConnected& event) {
            m_programmer =
                tr("已连接编程器 %1（%2）")
                    .arg(QString::fromStdString(event.model), QString::fromStdString(event.port));
            ShowDeviceTip();
          });
  // Told before the engine marks the link down.
  connect(&m_events, &EngineSignals::programmerLost, this,
          [this] { m_ui->SpdBtnDev1->setToolTip(tr("未连接编程器")); });
  ShowDeviceTip();
}

void TTarkonSTxPrg::ShowDeviceTip() {
  // The device indicator names the programmer it stands for.
  m_ui->SpdBtnDev1->setToolTip(m_engine.job().DeviceConnected != 0 ? m_programmer
                                                                   : tr("未连接编程器"));
}

void TTarkonSTxPrg::NoteNoPorts() {
  if (!m_engine.ports().empty() || m_engine.job().DeviceConnected) return;
  // No serial port at all is mostly no permission for them, or no programmer yet.
  m_presenter.AppendLog(
      tr(">没有找到串口：使用 USB 串口需属于 dialout 组（sudo usermod -aG dialout $USER，"
         "重新登录后生效）；没有编程器时可用 tarkonst8 --simulate 试用。")
          .toStdString());
}

void TTarkonSTxPrg::AttachSerialLink(SerialLink& link) {
  connect(&link, &SerialLink::DataReceived, this, [this](const QByteArray& bytes) {
    m_engine.SPCommReceiveData(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
  });
  connect(&link, &SerialLink::ReceiveError, this, [this] { m_engine.SPCommReceiveError(); });
  connect(&link, &SerialLink::HungUp, this, [this] { m_engine.SPCommRequestHangup(); });
  // Said once a connection stands: without low latency a USB adapter may hold every reply.
  connect(&m_events, &EngineSignals::programmerConnected, this, [this, &link] {
    m_presenter.AppendLog((link.lowLatency() == LowLatency::On
                               ? tr(">串口已设为低延迟模式，应答一到即交给程序。")
                               : tr(">此串口不支持低延迟设置，应答按其驱动的节奏到达。"))
                              .toStdString());
  });
}

void TTarkonSTxPrg::WireGauge() {
  QProgressBar* gauge = m_ui->Gauge1;
  connect(&m_events, &EngineSignals::operationProgress, gauge,
          [gauge](const OperationProgress& event) { ShowOperationProgress(*gauge, event); });
  // In the station view the gauge counts the round's chips done.
  connect(m_station, &Station::roundProgress, gauge,
          [gauge](const OperationProgress& event) { ShowOperationProgress(*gauge, event); });
}

void TTarkonSTxPrg::SetUpBusyControls() {
  QList<QWidget*> containers = {m_ui->PanelBtnsJob, m_ui->GroupBoxCom,   m_ui->GroupBoxChip,
                                m_ui->TabSheetSN,   m_ui->TabSheetCount, m_ui->TabSheetSignal};
  // The option pages' forms, not their tabs: a page stays readable and scrolls during a run.
  for (OptionPageForm* form : findChildren<OptionPageForm*>()) containers.append(form);
  QList<QAction*> actions = {
      m_ui->SelectChip1,         m_ui->LoadObjectFile1,      m_ui->LoadEEPDataFile1,
      m_ui->LoadOptionByteFile1, m_ui->LoadFileOTP,          m_ui->EEPLoadFile1,
      m_ui->SaveMemorytoFile1,   m_ui->SaveEEPData1,         m_ui->SaveOptionByte1,
      m_ui->SaveOTPDatatoFile1,  m_ui->LoadFromProjectFile1, m_ui->Download1,
      m_ui->AutoProgram1,        m_ui->BlankCheck1,          m_ui->EraseChip1,
      m_ui->Programming1,        m_ui->Verification1,        m_ui->ReadOptionByte1,
      m_ui->WriteOptionByte1,    m_ui->WriteOTPMemory1,      m_ui->VerifyOTPMemory1,
      m_ui->ReadSTM32xChipID1,   m_ui->ReadChipMemory1,      m_ui->CompareWithChip1};
  if (auto* recent = findChild<QMenu*>(QString::fromLatin1(control::RecentProjects1))) {
    actions.append(recent->menuAction());
  }
  m_busyControls = new BusyControls(containers, actions, this);
  connect(&m_events, &EngineSignals::busyChanged, this, &TTarkonSTxPrg::FollowBusy);

  // Why a key or a drop did nothing during a run, beside the panels of StatusBar1.
  auto* message = new QLabel(m_ui->StatusBar1);
  message->setObjectName(QStringLiteral("StatusMessage"));
  m_ui->StatusBar1->addWidget(message, 1);
  m_presenter.SetStatusMessageLabel(message);
}

void TTarkonSTxPrg::SetUpStation() {
  StationLinks links = m_options.stationLinks;
  if (!links.make) {
    links.make = [](const StationPort& port) -> std::unique_ptr<Link> {
      auto link = std::make_unique<SerialLink>();
      // The tile's engine lists its own port and no other.
      link->SetDiscoveryEnabled(false);
      link->SetNamedPorts({port.path});
      return link;
    };
    links.attach = [](Link& link, Engine& engine) {
      ConnectToEngine(static_cast<SerialLink&>(link), engine);
    };
  }
  m_station = new Station(m_engine, m_presenter, *m_journal, std::move(links), this);
  // Above the log: the tiles take the room the views need, the log what is left.
  m_ui->ChipSettRight->insertWidget(1, m_station->panel(), 3);
  m_ui->ChipSettRight->setStretchFactor(m_ui->InfoMemo, 2);
  m_station->panel()->setVisible(false);
  connect(m_ui->StationView1, &QAction::toggled, this, &TTarkonSTxPrg::StationView1Click);
}

void TTarkonSTxPrg::StationView1Click(bool on) {
  const auto showView = [this] {
    const QSignalBlocker blocker(m_ui->StationView1);
    m_ui->StationView1->setChecked(stationView());
  };
  if (on == stationView()) return showView();
  if (m_engine.RefuseWhileBusy()) return showView();
  if (on) {
    std::vector<StationPort> ports = m_options.stationPorts;
    if (ports.empty()) {
      for (const std::string& path : m_engine.ports()) ports.push_back({PortLabel(path), path});
    }
    if (ports.empty()) {
      m_presenter.ShowStatusMessage(
          tr("没有可用的串口：工位视图需要至少一台编程器。").toStdString());
      return showView();
    }
    // The ports go to the station's programmers; the window's engine keeps the job only.
    m_engine.Disconnect();
    m_station->Open(ports);
    m_ui->Gauge1->setEnabled(true);  // it counts the rounds' chips
    m_ui->InfoPanel->setText(tr("工位视图：%1 台编程器").arg(ports.size()));
  } else {
    const std::string first = m_station->tiles().front()->port().path;
    m_station->Close();
    m_engine.SetPreferredPort(first);
    m_engine.FreshBtnClick();
    m_engine.BitBtnFindDevClick();
    m_engine.SetPreferredPort({});
  }
  // The port list is the single view's: the station's ports are its tiles.
  for (QWidget* control :
       {static_cast<QWidget*>(m_ui->ComboBoxCOM), static_cast<QWidget*>(m_ui->FreshBtn),
        static_cast<QWidget*>(m_ui->BitBtnFindDev)}) {
    control->setEnabled(!on);
  }
  m_station->panel()->setVisible(on);
  showView();
}

void TTarkonSTxPrg::StationCommand(void (Engine::*handler)()) {
  if (handler == &Engine::AutoSpdBtnClick) return m_station->StartRound();
  if (handler == &Engine::SpdBtnDownLoadClick) return m_station->StartDownload();
  // Shows the job's own option bytes: nothing goes to a programmer.
  if (handler == &Engine::ShowOptionByte1Click) return (m_engine.*handler)();
  m_presenter.ShowStatusMessage(
      tr("工位视图只做自动编程和下载：其他操作请在单机视图中进行（View → Station View）。")
          .toStdString());
}

void TTarkonSTxPrg::RunKey(char key) {
  if (stationView()) {
    m_station->StartRound();
  } else {
    m_engine.FormKeyPress(key);
  }
}

void TTarkonSTxPrg::FollowBusy(bool busy) {
  m_busyControls->Follow(busy);
  // The view is the link's: it does not change under a run.
  m_ui->StationView1->setEnabled(!busy);
  if (!busy && m_closeWhenIdle) {
    m_closeWhenIdle = false;
    // From the event loop, once the engine call that ended the operation has returned.
    QTimer::singleShot(0, this, [this] { close(); });
  }
}

void TTarkonSTxPrg::FormShow() {
  if (m_started) return;
  m_started = true;
  auto settings = OpenWindowSettings(m_options.settingsFile);
  std::string port = m_options.startPort;
  if (port.empty()) port = settings->value(kKeyPort).toString().toStdString();
  m_engine.SetPreferredPort(port);
  // The station's ports are its programmers': the window's engine connects to none of them.
  const bool station = m_options.stationAtStart;
  m_engine.FormShow(!station);
  if (!station) NoteNoPorts();
  m_engine.SetPreferredPort({});
  if (settings->value(kKeyFamily).toString() == QLatin1String("STM32")) {
    m_engine.SelectFamily(false);
  }
  if (station) {
    m_ui->StationView1->setChecked(true);  // opens the station on its ports
  }
  m_timer1.start();
}

void TTarkonSTxPrg::RestorePlace(QSettings& settings) {
  const QByteArray geometry = settings.value(kKeyGeometry).toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    // Settings of an earlier version keep the size alone.
    const QSize size = settings.value(kKeySize).toSize();
    if (size.isValid()) resize(size);
    // Never more than the screen holds, its frame included: the form's size is taller than a
    // 1920x1080 screen at 200 % (960x540), whose status bar would open off the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize room = screen->availableGeometry().size() - QSize(kFrameRoom, kFrameRoom);
      resize(this->size().boundedTo(room).expandedTo(minimumSizeHint()));
    }
    return;
  }
  const QRect place = settings.value(kKeyPlace).toRect();
  if (!place.isValid() || QGuiApplication::screenAt(place.center()) != nullptr) return;
  // Saved on a screen that is gone: centred on the primary one, as a first start opens.
  // A maximised window Qt has already put on a screen that exists.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (isMaximized() || screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void TTarkonSTxPrg::SaveSettings() {
  auto settings = OpenWindowSettings(m_options.settingsFile);
  settings->setValue(kKeyGeometry, saveGeometry());
  // Where the frame stood, to tell a place on no screen any more (a monitor unplugged).
  settings->setValue(kKeyPlace, isMaximized() ? normalGeometry() : frameGeometry());
  settings->remove(kKeySize);
  if (!m_engine.job().PortName.empty() && m_engine.selectedPort() >= 0) {
    settings->setValue(kKeyPort, QString::fromStdString(m_engine.job().PortName));
  }
  settings->setValue(kKeyFamily, m_engine.controls().RadioButtonSTM8x ? "STM8" : "STM32");
}

void TTarkonSTxPrg::SpdBtnExitClick() {
  // The port stays open when the user keeps the window for unsaved changes.
  if (close()) m_engine.SpdBtnExitClick();
}

void TTarkonSTxPrg::Terminate() {
  m_terminating = true;
  close();
}

void TTarkonSTxPrg::closeEvent(QCloseEvent* event) {
  if (m_engine.Busy() && !StopBeforeClosing()) {
    event->ignore();
    return;
  }
  if (!m_terminating && !m_files->MayClose()) {
    event->ignore();
    return;
  }
  if (m_started) SaveSettings();
  m_timer1.stop();
  m_station->Close();
  m_engine.FormClose();
  event->accept();
}

bool TTarkonSTxPrg::StopBeforeClosing() {
  if (m_closeWhenIdle) return false;  // stopping already
  if (!m_terminating && m_presenter.Box(BoxKind::ContinueOrStop,
                                        tr("操作正在进行。现在退出，芯片可能只编程了一部分。\n"
                                           "停止操作并退出，还是继续？"))) {
    return false;
  }
  // The run may have ended while the box was open: then there is nothing to stop.
  m_station->RequestStop();
  m_engine.RequestStop();
  if (!m_engine.Busy()) return true;
  m_closeWhenIdle = true;
  return false;
}

void TTarkonSTxPrg::ClearInformation1Click() {
  m_presenter.DiscardPendingLog();
  m_ui->InfoMemo->clear();
}

void TTarkonSTxPrg::DevButtonClick() {
  m_engine.job().ChipDialogFamily = m_engine.controls().RadioButtonSTM8x ? 0 : 1;
  if (m_chipDialog->exec() != QDialog::Accepted) return;
  m_engine.ApplyChipDialogChoice(m_chipDialog->SeriesPosition(), m_chipDialog->ChipPosition(),
                                 m_chipDialog->SelectedChipText().toStdString());
}

void TTarkonSTxPrg::About1Click() {
  m_aboutBox->exec();
}

bool TTarkonSTxPrg::WheelOverUnfocusedField(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  QWidget* field = widget;
  if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()) != nullptr) {
    field = field->parentWidget();  // the spin box's own text field
  }
  if (qobject_cast<QComboBox*>(field) == nullptr &&
      qobject_cast<QAbstractSpinBox*>(field) == nullptr) {
    return false;
  }
  if (field->hasFocus()) return false;
  for (QWidget* parent = field->parentWidget(); parent != nullptr;
       parent = parent->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(parent)) {
      QCoreApplication::sendEvent(area->verticalScrollBar(), event);
      return true;
    }
  }
  return false;
}

bool TTarkonSTxPrg::eventFilter(QObject* watched, QEvent* event) {
  // A wheel turned to scroll a column must not change the port, the voltage or a time on the
  // way: over a field not clicked into, it scrolls the column.
  if (event->type() == QEvent::Wheel && WheelOverUnfocusedField(watched, event)) return true;
  const bool press = event->type() == QEvent::KeyPress;
  if (event->type() == QEvent::KeyRelease && m_keyHoldingBoxes != 0) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == m_keyHoldingBoxes && !key->isAutoRepeat()) {
      m_keyHoldingBoxes = 0;
      // From the event loop, once the control has had the release too.
      QTimer::singleShot(0, this, &TTarkonSTxPrg::ShowBoxesAfterKey);
    }
  }
  if (press || event->type() == QEvent::ShortcutOverride) {
    // Keys go to the focus widget (or the window without one); reacting there alone sees each
    // key once although it passes on to the parents when the control ignores it.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = this;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == target && target->window() == this && !key->isAutoRepeat()) {
      if (!press) {
        // A greyed action's shortcut does nothing: the engine says why.
        if (m_busyControls->IsGreyedShortcut(*key)) m_engine.RefuseWhileBusy();
      } else if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                 key->key() == Qt::Key_Enter) {
        if (RunKeyPressed(*target, *key)) return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);  // the key still reaches the control
}

bool TTarkonSTxPrg::RunKeyPressed(QWidget& target, const QKeyEvent& key) {
  const QPointer<QWidget> focus(&target);
  const bool wasBusy = m_engine.Busy();
  // A box saying why no run starts opens once the key is up: under the press it would take the
  // release, and the control would never see its key whole.
  m_presenter.HoldInformationBoxes(true);
  RunKey(key.key() == Qt::Key_Space ? ' ' : '\r');
  m_presenter.HoldInformationBoxes(false);
  if (m_presenter.HasHeldBoxes()) {
    m_keyHoldingBoxes = key.key();
    m_heldBoxesTimer.start();
  }
  if (focus == nullptr) return true;
  if (!wasBusy && m_engine.Busy()) {
    // The run the key started owns the job: a control it greyed takes no change from the key.
    if (focus->isEnabled()) return false;
    m_engine.RefuseWhileBusy();
    return true;
  }
  // No run started: the key acts on its control as usual, which the run's attempt took the focus
  // from (to finish an edit in progress).
  if (focus != this && QApplication::focusWidget() != focus && focus->isEnabled() &&
      focus->isVisible()) {
    focus->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

void TTarkonSTxPrg::ShowBoxesAfterKey() {
  m_keyHoldingBoxes = 0;
  m_heldBoxesTimer.stop();
  m_presenter.ShowHeldBoxes();
}

}  // namespace tarkon
