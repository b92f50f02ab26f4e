// The state of the window's controls that the core reads or writes. A front end keeps it in
// step with its widgets; the core never sees a widget.
#pragma once

#include <array>
#include <string>

namespace tarkon {

struct Controls {
  // Family and chip.
  bool RadioButtonSTM8x = true;  // false: RadioButtonSTM32x is checked
  std::string MCUNameEdit = "请选择目标MCU的型号...";
  bool EnWrtEep = true;
  bool EnWrtEepVisible = true;
  int RadioGpVolt = 1;     // 0 "3.3V", 1 "5.0V"
  int RadioGroupBitF = 1;  // 0 "Low Speed", 1 "High Speed"
  bool VfyChkBox = true;

  // "数量设置和芯片检测" and "信号输出控制".
  bool ChkBoxAuto = false;
  int SpinEditIn = 500;
  int SpinEditOut = 500;
  bool CheckBoxCtrl = false;
  int SpinEditNum = 0;
  bool ChkBoxVDD = true;
  int RadioGrpRST = 0;
  int SpinEditVddTim = 30;
  int SpinEditRstTim = 3;

  // "序列号设置".
  bool CheckBoxSN = false;
  std::string SNEdit = "0x00000000";
  std::string GainEdit = "0x01";
  std::string AddrEdit = "0x0000FFF0";
  bool SNOrderChk = true;
  bool ChkBoxPCSN = false;
  bool ChkBoxSNDP = false;

  // Hidden texts the configuration block carries.
  std::string ProductEdit = "?????????";
  std::string VerEdit = "A0";
  std::string DateEdit = "???????????";

  // STM8S/A option page: TMU key fields (two hexadecimal digits each).
  std::array<std::string, 8> EditKey{"00", "00", "00", "00", "00", "00", "00", "00"};
  std::string EditTMU_MAX = "C7";

  // Execute menu (RecordChipId1): an STM32 automatic run ends by reading the chip's unique ID,
  // for the production journal.
  bool RecordChipId = false;

  // Status-bar panel 2: the full path of the last object file loaded.
  std::string ObjectFilePath;
};

}  // namespace tarkon
