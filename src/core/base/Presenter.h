// Everything the core shows goes through this interface: the log, message boxes, the status
// bar, the views and the controls (named by their object names). What happened goes to the
// engine's event sink instead (EngineEvents), the gauge's progress included. Every method has a
// do-nothing default so that a front end or a test implements only what it shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/HexView.h"

namespace tarkon {

enum class HexViewId { Flash, Eep };  // HexViewer, EEPDataView
enum class OptionPage { Stm8S, Stm8L, Stm32F1, Stm32F2, Stm32L1 };

// Questions the engine asks and then waits for. The kind says what a Yes does.
enum class Question {
  // A verification found a difference (a modal error box with Yes and No; the text names the
  // address and both bytes). Yes shows the next difference of the same data, No shows no
  // more. The verification fails either way.
  ShowNextDifference,
  // The option bytes about to be written set read protection level 2: the chip would be locked
  // for good. OK (Yes) writes them; Cancel, the default and Escape's answer, sends nothing.
  ConfirmPermanentLock,
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // InfoMemo: one whole line.
  virtual void AppendLog(std::string_view line) { (void)line; }
  // Modal information box with one OK button.
  virtual void ShowInformation(std::string_view text) { (void)text; }
  // Asks a question and returns at once; the front end answers with Engine::AnswerQuestion,
  // either from inside this call (a console, a test) or later (a window's box). Until then the
  // running operation waits: its reply timeout does not count, received bytes are held and
  // handled after the answer, and no operation command starts. A front end that shows
  // questions must answer every one, or the operation waits for ever.
  virtual void AskQuestion(Question question, std::string_view text) {
    (void)question;
    (void)text;
  }
  // Modal question with Yes and No, answered before it returns: the project loader's
  // relocation question ("目标数据文件未找到，重定位文件? Y/N!", Yes opens ChooseObjectFile).
  // The engine holds any running operation while it and the file dialog are open, as for
  // AskQuestion.
  virtual bool AskYesNo(std::string_view text) {
    (void)text;
    return false;
  }
  // The open question's operation has ended without an answer (the programmer was lost, the
  // operation was stopped): the front end closes the box without answering.
  virtual void WithdrawQuestion() {}
  // A short notice in the status bar: why a command was refused, that the programmer was lost.
  virtual void ShowStatusMessage(std::string_view text) { (void)text; }
  virtual void Beep() {}
  // An automatic run has passed its checks and is about to collect its settings and send its
  // first request. A front end that hands out the serial numbers itself (a production journal)
  // puts the chip's number into SNEdit now. False keeps the run from starting: the front end
  // has told the user why.
  virtual bool AutomaticRunStarting() { return true; }
  // OpenDialog1 for an object file, opened when a project's object file has moved: the chosen
  // path, or empty when the user cancelled.
  virtual std::string ChooseObjectFile() { return {}; }

  // Gauge1 is enabled while a programmer is connected (its progress is an event).
  virtual void SetGaugeEnabled(bool enabled) { (void)enabled; }

  // StatusBar1 panels 0 to 3.
  virtual void SetStatusPanel(int panel, std::string_view text) {
    (void)panel;
    (void)text;
  }

  // Hex views: show a layout (rowCount 0 reduces the grid to its header), or redraw the rows
  // that show the image rows at offset and offset + 16.
  virtual void ShowHexView(HexViewId view, const HexViewLayout& layout) {
    (void)view;
    (void)layout;
  }
  virtual void RefreshHexViewRows(HexViewId view, uint32_t imageOffset) {
    (void)view;
    (void)imageOffset;
  }

  // An option page shows OptionImage afresh.
  virtual void RefreshOptionPage(OptionPage page) { (void)page; }

  // Controls and pages by object name (the constants of core/base/ControlNames.h).
  virtual void SetControlText(std::string_view control, std::string_view text) {
    (void)control;
    (void)text;
  }
  virtual void SetControlChecked(std::string_view control, bool checked) {
    (void)control;
    (void)checked;
  }
  virtual void SetControlVisible(std::string_view control, bool visible) {
    (void)control;
    (void)visible;
  }
  virtual void SetControlEnabled(std::string_view control, bool enabled) {
    (void)control;
    (void)enabled;
  }
  // Radio groups and lists: the selected item.
  virtual void SetItemIndex(std::string_view control, int index) {
    (void)control;
    (void)index;
  }
  // Brings a page (or a tab) to the front.
  virtual void ShowPage(std::string_view page) { (void)page; }
  // Moves the keyboard focus, so that an edit field being typed in is finished first.
  virtual void SetFocus(std::string_view control) { (void)control; }

  // ComboBoxCOM: its entries, the selected one (-1: none) and its text.
  virtual void SetPortList(const std::vector<std::string>& ports, int selected,
                           std::string_view text) {
    (void)ports;
    (void)selected;
    (void)text;
  }
};

}  // namespace tarkon
