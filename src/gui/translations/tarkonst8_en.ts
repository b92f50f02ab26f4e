<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>FileDialogs</name>
    <message>
        <source>All Files (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>All Hex/Binary Files (*.Hex *.S1* *.Bin)</source>
        <translation>All Hex/Binary Files (*.Hex *.S1* *.Bin)</translation>
    </message>
    <message>
        <source>All Binary Files (*.Bin)</source>
        <translation>All Binary Files (*.Bin)</translation>
    </message>
    <message>
        <source>All Intel Hex Files (*.Hex)</source>
        <translation>All Intel Hex Files (*.Hex)</translation>
    </message>
    <message>
        <source>All Motorola Hex Files(*.S19)</source>
        <translation>All Motorola Hex Files (*.S19)</translation>
    </message>
    <message>
        <source>All Motorola Hex Files(*.S19 *.Sx)</source>
        <translation>All Motorola Hex Files (*.S19 *.Sx)</translation>
    </message>
    <message>
        <source>All Binary Files(*.BIN)</source>
        <translation>All Binary Files (*.BIN)</translation>
    </message>
    <message>
        <source>Open Tarkonxx Project File</source>
        <translation>Open TarkonST8 Project File</translation>
    </message>
    <message>
        <source>Velmoxx Project Files(*.prj)</source>
        <translation>TarkonST8 Project Files (*.prj)</translation>
    </message>
    <message>
        <source>Save to Tarkonxx Project File</source>
        <translation>Save to TarkonST8 Project File</translation>
    </message>
    <message>
        <source>Velmoxx Project File(*.prj)</source>
        <translation>TarkonST8 Project File (*.prj)</translation>
    </message>
</context>
<context>
    <name>FileNames</name>
    <message>
        <source>&gt;文件名不是有效的 UTF-8，文件对话框和拖放无法传递它：%1。请将文件改名，或在命令行中指定它。</source>
        <translation>&gt;The file name is not valid UTF-8, which a file dialog or a drop cannot pass on: %1. Rename the file, or name it on the command line.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Load Object File</source>
        <translation>Load Object File</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>停止并退出</source>
        <translation>Stop and Exit</translation>
    </message>
</context>
<context>
    <name>Stm32F1OptionForm</name>
    <message>
        <source>RDP</source>
        <translation>RDP</translation>
    </message>
    <message>
        <source>Enable Read Out Protection</source>
        <translation>Enable Read Out Protection</translation>
    </message>
    <message>
        <source>Disable Read Out Protection</source>
        <translation>Disable Read Out Protection</translation>
    </message>
    <message>
        <source>0xAA : Level 0, no protection</source>
        <translation>0xAA : Level 0, no protection</translation>
    </message>
    <message>
        <source>0xCC : Level 2. Chip Protection</source>
        <translation>0xCC : Level 2. Chip Protection</translation>
    </message>
    <message>
        <source>others: Level 1: Read Protection</source>
        <translation>others: Level 1: Read Protection</translation>
    </message>
    <message>
        <source>nRST_STDBY</source>
        <translation>nRST_STDBY</translation>
    </message>
    <message>
        <source>1 : No reset generated.</source>
        <translation>1 : No reset generated.</translation>
    </message>
    <message>
        <source>0 : Reset generated when Entering Standby.</source>
        <translation>0 : Reset generated when Entering Standby.</translation>
    </message>
    <message>
        <source>nRST_STOP</source>
        <translation>nRST_STOP</translation>
    </message>
    <message>
        <source>0 : Reset generated when Entering Stop.</source>
        <translation>0 : Reset generated when Entering Stop.</translation>
    </message>
    <message>
        <source>WDG_SW</source>
        <translation>WDG_SW</translation>
    </message>
    <message>
        <source>1 : Software watcchdog.</source>
        <translation>1 : Software watchdog.</translation>
    </message>
    <message>
        <source>0 : Hardware watchdog.</source>
        <translation>0 : Hardware watchdog.</translation>
    </message>
    <message>
        <source>nBOOT1</source>
        <translation>nBOOT1</translation>
    </message>
    <message>
        <source>1 : nBOOT1=1</source>
        <translation>1 : nBOOT1=1</translation>
    </message>
    <message>
        <source>0 : nBOOT1=0</source>
        <translation>0 : nBOOT1=0</translation>
    </message>
    <message>
        <source>VDDA_MONITOR</source>
        <translation>VDDA_MONITOR</translation>
    </message>
    <message>
        <source>1 : VDDA power supply supervisor enabled</source>
        <translation>1 : VDDA power supply supervisor enabled</translation>
    </message>
    <message>
        <source>0 : VDDA power supply supervisor disabled</source>
        <translation>0 : VDDA power supply supervisor disabled</translation>
    </message>
    <message>
        <source>RAM_PARITY_CHECK</source>
        <translation>RAM_PARITY_CHECK</translation>
    </message>
    <message>
        <source>1 : RAM Parity check disabled</source>
        <translation>1 : RAM Parity check disabled</translation>
    </message>
    <message>
        <source>0 : RAM Parity check enabled</source>
        <translation>0 : RAM Parity check enabled</translation>
    </message>
    <message>
        <source>USER</source>
        <translation>USER</translation>
    </message>
    <message>
        <source>Data 0</source>
        <translation>Data 0</translation>
    </message>
    <message>
        <source>用鼠标右键进行设定</source>
        <translation>Right-click to set</translation>
    </message>
    <message>
        <source>Data 1</source>
        <translation>Data 1</translation>
    </message>
    <message>
        <source>WRP0</source>
        <translation>WRP0</translation>
    </message>
    <message>
        <source>WRP1</source>
        <translation>WRP1</translation>
    </message>
    <message>
        <source>WPR2</source>
        <translation>WRP2</translation>
    </message>
    <message>
        <source>WPR3</source>
        <translation>WRP3</translation>
    </message>
</context>
<context>
    <name>Stm32F2OptionForm</name>
    <message>
        <source>Read Protection Option Byte :</source>
        <translation>Read Protection Option Byte :</translation>
    </message>
    <message>
        <source>0xAA : Level 0, no protection</source>
        <translation>0xAA : Level 0, no protection</translation>
    </message>
    <message>
        <source>0xCC : Level 2. Chip Protection</source>
        <translation>0xCC : Level 2. Chip Protection</translation>
    </message>
    <message>
        <source>others: Level 1: Read Protection</source>
        <translation>others: Level 1: Read Protection</translation>
    </message>
    <message>
        <source>nRST_STDBY : </source>
        <translation>nRST_STDBY : </translation>
    </message>
    <message>
        <source>0 : Reset generated when entering the Standby mode</source>
        <translation>0 : Reset generated when entering the Standby mode</translation>
    </message>
    <message>
        <source>1 : No reset generated</source>
        <translation>1 : No reset generated</translation>
    </message>
    <message>
        <source>nRST_STOP : </source>
        <translation>nRST_STOP : </translation>
    </message>
    <message>
        <source>0 : Reset generated when entering the stop mode</source>
        <translation>0 : Reset generated when entering the stop mode</translation>
    </message>
    <message>
        <source>1 : No reset generated.</source>
        <translation>1 : No reset generated.</translation>
    </message>
    <message>
        <source>WDG_SW: </source>
        <translation>WDG_SW: </translation>
    </message>
    <message>
        <source>0 : hardware watchdog</source>
        <translation>0 : hardware watchdog</translation>
    </message>
    <message>
        <source>1 : software watchdog</source>
        <translation>1 : software watchdog</translation>
    </message>
    <message>
        <source>BOR reset level: </source>
        <translation>BOR reset level: </translation>
    </message>
    <message>
        <source>00 : BOR level3(VBOR3). reset threshold level from 2.70 to 3.60V</source>
        <translation>00 : BOR level3(VBOR3). reset threshold level from 2.70 to 3.60V</translation>
    </message>
    <message>
        <source>01 : BOR level2(VBOR2). reset threshold level from 2.40 to 2.70V</source>
        <translation>01 : BOR level2(VBOR2). reset threshold level from 2.40 to 2.70V</translation>
    </message>
    <message>
        <source>10 : BOR level1(VBOR1). reset threshold level from 2.10 to 2.40V</source>
        <translation>10 : BOR level1(VBOR1). reset threshold level from 2.10 to 2.40V</translation>
    </message>
    <message>
        <source>11 : BOR off(VBOR0). reset threshold level from 1.80 to 2.10V</source>
        <translation>11 : BOR off(VBOR0). reset threshold level from 1.80 to 2.10V</translation>
    </message>
    <message>
        <source>Write protect active on sector 0.</source>
        <translation>Write protect active on sector 0.</translation>
    </message>
    <message>
        <source>Write protect active on sector 1.</source>
        <translation>Write protect active on sector 1.</translation>
    </message>
    <message>
        <source>Write protect active on sector 2.</source>
        <translation>Write protect active on sector 2.</translation>
    </message>
    <message>
        <source>Write protect active on sector 3.</source>
        <translation>Write protect active on sector 3.</translation>
    </message>
    <message>
        <source>Write protect active on sector 4.</source>
        <translation>Write protect active on sector 4.</translation>
    </message>
    <message>
        <source>Write protect active on sector 5.</source>
        <translation>Write protect active on sector 5.</translation>
    </message>
    <message>
        <source>Write protect active on sector 6.</source>
        <translation>Write protect active on sector 6.</translation>
    </message>
    <message>
        <source>Write protect active on sector 7.</source>
        <translation>Write protect active on sector 7.</translation>
    </message>
    <message>
        <source>Write protect active on sector 8.</source>
        <translation>Write protect active on sector 8.</translation>
    </message>
    <message>
        <source>Write protect active on sector 9.</source>
        <translation>Write protect active on sector 9.</translation>
    </message>
    <message>
        <source>Write protect active on sector 10.</source>
        <translation>Write protect active on sector 10.</translation>
    </message>
    <message>
        <source>Write protect active on sector 11.</source>
        <translation>Write protect active on sector 11.</translation>
    </message>
</context>
<context>
    <name>Stm32L1OptionForm</name>
    <message>
        <source>Read Protection Option Byte:</source>
        <translation>Read Protection Option Byte:</translation>
    </message>
    <message>
        <source>0xAA : Level 0, no protection</source>
        <translation>0xAA : Level 0, no protection</translation>
    </message>
    <message>
        <source>0xCC : Level 2. Chip Protection</source>
        <translation>0xCC : Level 2. Chip Protection</translation>
    </message>
    <message>
        <source>others: Level 1: Read Protection</source>
        <translation>others: Level 1: Read Protection</translation>
    </message>
    <message>
        <source>BOR reset level: </source>
        <translation>BOR reset level: </translation>
    </message>
    <message>
        <source>0111 : BOR off</source>
        <translation>0111 : BOR off</translation>
    </message>
    <message>
        <source>1000 : BOR level 1</source>
        <translation>1000 : BOR level 1</translation>
    </message>
    <message>
        <source>1001 : BOR level 2</source>
        <translation>1001 : BOR level 2</translation>
    </message>
    <message>
        <source>1010 : BOR level 3</source>
        <translation>1010 : BOR level 3</translation>
    </message>
    <message>
        <source>1011 : BOR level 4</source>
        <translation>1011 : BOR level 4</translation>
    </message>
    <message>
        <source>1100 : BOR level 5</source>
        <translation>1100 : BOR level 5</translation>
    </message>
    <message>
        <source>1101 : BOR level 6</source>
        <translation>1101 : BOR level 6</translation>
    </message>
    <message>
        <source>1110 : BOR level 7</source>
        <translation>1110 : BOR level 7</translation>
    </message>
    <message>
        <source>1111 : Reserved</source>
        <translation>1111 : Reserved</translation>
    </message>
    <message>
        <source>IWDG_SW: </source>
        <translation>IWDG_SW: </translation>
    </message>
    <message>
        <source>0 : hardware independent watchdog</source>
        <translation>0 : hardware independent watchdog</translation>
    </message>
    <message>
        <source>1 : software independent watchdog</source>
        <translation>1 : software independent watchdog</translation>
    </message>
    <message>
        <source>nRST_STOP: </source>
        <translation>nRST_STOP: </translation>
    </message>
    <message>
        <source>0 : Reset generated when entering the stop mode</source>
        <translation>0 : Reset generated when entering the stop mode</translation>
    </message>
    <message>
        <source>1 : No reset generated.</source>
        <translation>1 : No reset generated.</translation>
    </message>
    <message>
        <source>nRST_STDBY: </source>
        <translation>nRST_STDBY: </translation>
    </message>
    <message>
        <source>0 : Reset generated when entering the Standby mode</source>
        <translation>0 : Reset generated when entering the Standby mode</translation>
    </message>
    <message>
        <source>1 : No reset generated</source>
        <translation>1 : No reset generated</translation>
    </message>
    <message>
        <source>BFB2: </source>
        <translation>BFB2: </translation>
    </message>
    <message>
        <source>0 : Boot from system memory</source>
        <translation>0 : Boot from system memory</translation>
    </message>
    <message>
        <source>1 : Boot from bank 1</source>
        <translation>1 : Boot from bank 1</translation>
    </message>
    <message>
        <source>Bit7 - Bit0: </source>
        <translation>Bit7 - Bit0: </translation>
    </message>
    <message>
        <source>Bit15- Bit8 : </source>
        <translation>Bit15- Bit8 : </translation>
    </message>
    <message>
        <source>Bit23-Bit16 : </source>
        <translation>Bit23-Bit16 : </translation>
    </message>
    <message>
        <source>Bit31-Bit24 : </source>
        <translation>Bit31-Bit24 : </translation>
    </message>
</context>
<context>
    <name>Stm8LOptionForm</name>
    <message>
        <source>0x4800</source>
        <translation>0x4800</translation>
    </message>
    <message>
        <source>ROP</source>
        <translation>ROP</translation>
    </message>
    <message>
        <source>OPT0</source>
        <translation>OPT0</translation>
    </message>
    <message>
        <source>Enable Read Out Protection</source>
        <translation>Enable Read Out Protection</translation>
    </message>
    <message>
        <source>Disable Read Out Protection</source>
        <translation>Disable Read Out Protection</translation>
    </message>
    <message>
        <source>0x4802</source>
        <translation>0x4802</translation>
    </message>
    <message>
        <source>UBC</source>
        <translation>UBC</translation>
    </message>
    <message>
        <source>OPT1</source>
        <translation>OPT1</translation>
    </message>
    <message>
        <source>0 : No IBC .</source>
        <translation>0 : No UBC.</translation>
    </message>
    <message>
        <source>0x01-0x02 : UBC contain only in interrupt vectors.</source>
        <translation>0x01-0x02 : UBC holds only the interrupt vectors.</translation>
    </message>
    <message>
        <source>other : number of pages for UBC , see datasheet for detail </source>
        <translation>other : number of pages for UBC, see the datasheet </translation>
    </message>
    <message>
        <source>0x4803</source>
        <translation>0x4803</translation>
    </message>
    <message>
        <source>DATASIZE</source>
        <translation>DATASIZE</translation>
    </message>
    <message>
        <source>OPT3</source>
        <translation>OPT3</translation>
    </message>
    <message>
        <source>0 : No EEP Data area.</source>
        <translation>0 : No EEP Data area.</translation>
    </message>
    <message>
        <source>other value : number of pages EEP Data ares.  </source>
        <translation>other value : number of pages of the EEPROM data area.  </translation>
    </message>
    <message>
        <source>0x4807</source>
        <translation>0x4807</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>0x4808</source>
        <translation>0x4808</translation>
    </message>
    <message>
        <source>WDT</source>
        <translation>WDT</translation>
    </message>
    <message>
        <source>OPT4</source>
        <translation>OPT4</translation>
    </message>
    <message>
        <source>用鼠标右键进行设定</source>
        <translation>Right-click to set</translation>
    </message>
    <message>
        <source>0x4809</source>
        <translation>0x4809</translation>
    </message>
    <message>
        <source>HSE/LSE</source>
        <translation>HSE/LSE</translation>
    </message>
    <message>
        <source>OPT5</source>
        <translation>OPT5</translation>
    </message>
    <message>
        <source>HSE</source>
        <translation>HSE</translation>
    </message>
    <message>
        <source>00:1 Clock</source>
        <translation>00:1 Clock</translation>
    </message>
    <message>
        <source>01:16 Clocks</source>
        <translation>01:16 Clocks</translation>
    </message>
    <message>
        <source>10:512 Clocks</source>
        <translation>10:512 Clocks</translation>
    </message>
    <message>
        <source>11:4096 Clocks</source>
        <translation>11:4096 Clocks</translation>
    </message>
    <message>
        <source>LSE</source>
        <translation>LSE</translation>
    </message>
    <message>
        <source>0x480A</source>
        <translation>0x480A</translation>
    </message>
    <message>
        <source>BOR</source>
        <translation>BOR</translation>
    </message>
    <message>
        <source>OPT6</source>
        <translation>OPT6</translation>
    </message>
    <message>
        <source>BOR_TH</source>
        <translation>BOR_TH</translation>
    </message>
    <message>
        <source>0x480B</source>
        <translation>0x480B</translation>
    </message>
    <message>
        <source>0x480C</source>
        <translation>0x480C</translation>
    </message>
    <message>
        <source>OPTBL</source>
        <translation>OPTBL</translation>
    </message>
    <message>
        <source>0x480B: </source>
        <translation>0x480B: </translation>
    </message>
    <message>
        <source>0x480C: </source>
        <translation>0x480C: </translation>
    </message>
    <message>
        <source>BootLoader Check 1 Disabled</source>
        <translation>BootLoader Check 1 Disabled</translation>
    </message>
    <message>
        <source>BootLoader Check 1 Enabled</source>
        <translation>BootLoader Check 1 Enabled</translation>
    </message>
    <message>
        <source>BootLoader Check 2 Disabled</source>
        <translation>BootLoader Check 2 Disabled</translation>
    </message>
    <message>
        <source>BootLoader Check 2 Enabled</source>
        <translation>BootLoader Check 2 Enabled</translation>
    </message>
</context>
<context>
    <name>Stm8SOptionForm</name>
    <message>
        <source>0x4800</source>
        <translation>0x4800</translation>
    </message>
    <message>
        <source>ROP</source>
        <translation>ROP</translation>
    </message>
    <message>
        <source>OPT0</source>
        <translation>OPT0</translation>
    </message>
    <message>
        <source>Enable Read Out Protection</source>
        <translation>Enable Read Out Protection</translation>
    </message>
    <message>
        <source>Disable Read Out Protection</source>
        <translation>Disable Read Out Protection</translation>
    </message>
    <message>
        <source>0x4801</source>
        <translation>0x4801</translation>
    </message>
    <message>
        <source>0x4802</source>
        <translation>0x4802</translation>
    </message>
    <message>
        <source>UBC</source>
        <translation>UBC</translation>
    </message>
    <message>
        <source>OPT1</source>
        <translation>OPT1</translation>
    </message>
    <message>
        <source>NOPT1</source>
        <translation>NOPT1</translation>
    </message>
    <message>
        <source>0x4803</source>
        <translation>0x4803</translation>
    </message>
    <message>
        <source>0x4804</source>
        <translation>0x4804</translation>
    </message>
    <message>
        <source>AFR</source>
        <translation>AFR</translation>
    </message>
    <message>
        <source>OPT2</source>
        <translation>OPT2</translation>
    </message>
    <message>
        <source>NOPT2</source>
        <translation>NOPT2</translation>
    </message>
    <message>
        <source>用鼠标右键进行设定</source>
        <translation>Right-click to set</translation>
    </message>
    <message>
        <source>0x4805</source>
        <translation>0x4805</translation>
    </message>
    <message>
        <source>0x4806</source>
        <translation>0x4806</translation>
    </message>
    <message>
        <source>WDT</source>
        <translation>WDT</translation>
    </message>
    <message>
        <source>OPT3</source>
        <translation>OPT3</translation>
    </message>
    <message>
        <source>NOPT3</source>
        <translation>NOPT3</translation>
    </message>
    <message>
        <source>0x4807</source>
        <translation>0x4807</translation>
    </message>
    <message>
        <source>0x4808</source>
        <translation>0x4808</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>OPT4</source>
        <translation>OPT4</translation>
    </message>
    <message>
        <source>NOPT4</source>
        <translation>NOPT4</translation>
    </message>
    <message>
        <source>24MHz to 128KHz</source>
        <translation>24MHz to 128KHz</translation>
    </message>
    <message>
        <source>16MHz to 128KHz</source>
        <translation>16MHz to 128KHz</translation>
    </message>
    <message>
        <source>8MHz to 128KHz</source>
        <translation>8MHz to 128KHz</translation>
    </message>
    <message>
        <source>4MHz to 128KHz</source>
        <translation>4MHz to 128KHz</translation>
    </message>
    <message>
        <source>0x4809</source>
        <translation>0x4809</translation>
    </message>
    <message>
        <source>0x480A</source>
        <translation>0x480A</translation>
    </message>
    <message>
        <source>HSE CLK</source>
        <translation>HSE CLK</translation>
    </message>
    <message>
        <source>OPT5</source>
        <translation>OPT5</translation>
    </message>
    <message>
        <source>NOPT5</source>
        <translation>NOPT5</translation>
    </message>
    <message>
        <source>HSE Crystal Oscillator Stabilization Time</source>
        <translation>HSE Crystal Oscillator Stabilization Time</translation>
    </message>
    <message>
        <source>0.5 HSE Cycle</source>
        <translation>0.5 HSE Cycle</translation>
    </message>
    <message>
        <source>8 HSE Cycle</source>
        <translation>8 HSE Cycle</translation>
    </message>
    <message>
        <source>128 HSE Cycle</source>
        <translation>128 HSE Cycle</translation>
    </message>
    <message>
        <source>2048 HSE Cycle</source>
        <translation>2048 HSE Cycle</translation>
    </message>
    <message>
        <source>0x480B</source>
        <translation>0x480B</translation>
    </message>
    <message>
        <source>0x480C</source>
        <translation>0x480C</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>OPT6</source>
        <translation>OPT6</translation>
    </message>
    <message>
        <source>NOPT6</source>
        <translation>NOPT6</translation>
    </message>
    <message>
        <source>TMU</source>
        <translation>TMU</translation>
    </message>
    <message>
        <source>Disable TMU Read Out Protection</source>
        <translation>Disable TMU Read Out Protection</translation>
    </message>
    <message>
        <source>0x480D</source>
        <translation>0x480D</translation>
    </message>
    <message>
        <source>0x480E</source>
        <translation>0x480E</translation>
    </message>
    <message>
        <source>Flash wait</source>
        <translation>Flash wait</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>OPT7</source>
        <translation>OPT7</translation>
    </message>
    <message>
        <source>NOPT7</source>
        <translation>NOPT7</translation>
    </message>
    <message>
        <source>0x4810-4817 : TMU Key 1-8 :  </source>
        <translation>0x4810-4817 : TMU Key 1-8 :  </translation>
    </message>
    <message>
        <source>0x4818 : TMU MAX_ATT:  </source>
        <translation>0x4818 : TMU MAX_ATT:  </translation>
    </message>
    <message>
        <source>0x487E</source>
        <translation>0x487E</translation>
    </message>
    <message>
        <source>0x487F</source>
        <translation>0x487F</translation>
    </message>
    <message>
        <source>Bootloader</source>
        <translation>Bootloader</translation>
    </message>
    <message>
        <source>OPTBL</source>
        <translation>OPTBL</translation>
    </message>
    <message>
        <source>NOPTBL</source>
        <translation>NOPTBL</translation>
    </message>
    <message>
        <source>ENable Bootload </source>
        <translation>Enable bootloader </translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>TarkonST8 Programmer Wizard</source>
        <translation>TarkonST8 Programmer Wizard</translation>
    </message>
    <message>
        <source>Programs STM8 and STM32 microcontrollers through the TarkonST8 programmer.</source>
        <translation>Programs STM8 and STM32 microcontrollers through the TarkonST8 programmer.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TCHipSelectForm</name>
    <message>
        <source>STMxx Chip Selection Dialog</source>
        <translation>STMxx Chip Selection Dialog</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Part of a chip name, e.g. F103C8</source>
        <translation>Part of a chip name, e.g. F103C8</translation>
    </message>
    <message>
        <source>Chip Series Select:   </source>
        <translation>Chip Series Select:   </translation>
    </message>
    <message>
        <source>Chip Type Select:   </source>
        <translation>Chip Type Select:   </translation>
    </message>
    <message>
        <source>Chip Selected: </source>
        <translation>Chip Selected: </translation>
    </message>
    <message>
        <source>注： 不在列表直接输入！ </source>
        <translation>Note: type a name that is not in the list. </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TTarkonSTxPrg</name>
    <message>
        <source>TarkonST8 Programmer Wizard - For Qendra Only</source>
        <translation>TarkonST8 Programmer Wizard - For Qendra Only</translation>
    </message>
    <message>
        <source>Exit Application</source>
        <translation>Exit Application</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Load Object File</source>
        <translation>Load Object File</translation>
    </message>
    <message>
        <source>&amp;加载数据</source>
        <translation>&amp;Load Data</translation>
    </message>
    <message>
        <source>加载工程文件</source>
        <translation>Load project file</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>下载目标程序到编程器的FLASH中</source>
        <translation>Download the target program into the programmer&apos;s flash</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>编程、校验并写入Option Bytes</source>
        <translation>Program, verify and write the option bytes</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>目标MCU Flash查空</source>
        <translation>Blank-check the target MCU&apos;s flash</translation>
    </message>
    <message>
        <source>查空</source>
        <translation>Blank Check</translation>
    </message>
    <message>
        <source>在线擦除目标MCU Flash</source>
        <translation>Erase the target MCU&apos;s flash</translation>
    </message>
    <message>
        <source>擦除</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>将目标代码写入到MCU的Flash中</source>
        <translation>Write the target code into the MCU&apos;s flash</translation>
    </message>
    <message>
        <source>编程</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>编程数据的校验</source>
        <translation>Verify the programmed data</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>Option Bytes的写入</source>
        <translation>Write the option bytes</translation>
    </message>
    <message>
        <source>写Option Byte</source>
        <translation>Write Option Byte</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Chip Setting</source>
        <translation>Chip Setting</translation>
    </message>
    <message>
        <source>通讯配置</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>请选择通讯口......</source>
        <translation>Select a serial port...</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>连接设备</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>芯片设置</source>
        <translation>Chip</translation>
    </message>
    <message>
        <source>请选择目标MCU的型号...</source>
        <translation>Select the target MCU...</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>STM8xx</source>
        <translation>STM8xx</translation>
    </message>
    <message>
        <source>STM32xx</source>
        <translation>STM32xx</translation>
    </message>
    <message>
        <source> 接口电平 </source>
        <translation> Interface level </translation>
    </message>
    <message>
        <source>3.3V</source>
        <translation>3.3V</translation>
    </message>
    <message>
        <source>5.0V</source>
        <translation>5.0V</translation>
    </message>
    <message>
        <source> 编程速度 </source>
        <translation> Programming speed </translation>
    </message>
    <message>
        <source>Low Speed</source>
        <translation>Low Speed</translation>
    </message>
    <message>
        <source>High Speed</source>
        <translation>High Speed</translation>
    </message>
    <message>
        <source>允许写EEP数据。</source>
        <translation>Write EEPROM data.</translation>
    </message>
    <message>
        <source>ICP SWIM</source>
        <translation>ICP SWIM</translation>
    </message>
    <message>
        <source>编程完成后执行全数据校验!</source>
        <translation>Verify all data after programming!</translation>
    </message>
    <message>
        <source>序列号设置</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>添加序列号功能</source>
        <translation>Add a serial number</translation>
    </message>
    <message>
        <source>序列号只存储于Flash区域！</source>
        <translation>The serial number is stored in flash only!</translation>
    </message>
    <message>
        <source>序列号十进制显示</source>
        <translation>Show in decimal</translation>
    </message>
    <message>
        <source>序列号初值：</source>
        <translation>First number:</translation>
    </message>
    <message>
        <source>0x00000000</source>
        <translation>0x00000000</translation>
    </message>
    <message>
        <source>ST兼容存储模式</source>
        <translation>ST-compatible order</translation>
    </message>
    <message>
        <source>序列号增量：</source>
        <translation>Increment:</translation>
    </message>
    <message>
        <source>0x01</source>
        <translation>0x01</translation>
    </message>
    <message>
        <source>允许联机序列号</source>
        <translation>Online serial numbers</translation>
    </message>
    <message>
        <source>序列号地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>0x0000FFF0</source>
        <translation>0x0000FFF0</translation>
    </message>
    <message>
        <source>数量设置和芯片检测</source>
        <translation>Count and chip detection</translation>
    </message>
    <message>
        <source>自动芯片检测</source>
        <translation>Detect chips automatically</translation>
    </message>
    <message>
        <source>芯片放入稳定时间(ms)： </source>
        <translation>Settle time after insertion (ms): </translation>
    </message>
    <message>
        <source>芯片拿开稳定时间(ms)：  </source>
        <translation>Settle time after removal (ms): </translation>
    </message>
    <message>
        <source>限制烧写总数</source>
        <translation>Limit the number of chips</translation>
    </message>
    <message>
        <source>最大烧写数量：</source>
        <translation>Maximum count:</translation>
    </message>
    <message>
        <source>信号输出控制</source>
        <translation>Signal outputs</translation>
    </message>
    <message>
        <source>编程完成后关闭电源输出。</source>
        <translation>Switch the power off after programming</translation>
    </message>
    <message>
        <source>复位信号（RESET）</source>
        <translation>Reset signal (RESET)</translation>
    </message>
    <message>
        <source>输出常低电平</source>
        <translation>Hold low</translation>
    </message>
    <message>
        <source>关闭输出(高阻)</source>
        <translation>Off (high impedance)</translation>
    </message>
    <message>
        <source>输出复位后关闭</source>
        <translation>Pulse, then off</translation>
    </message>
    <message>
        <source>上电稳定时间(ms)：     </source>
        <translation>Power-up settle time (ms): </translation>
    </message>
    <message>
        <source>复位稳定时间(ms)：     </source>
        <translation>Reset settle time (ms): </translation>
    </message>
    <message>
        <source>Device = ??????</source>
        <translation>Device = ??????</translation>
    </message>
    <message>
        <source>?????????</source>
        <translation>?????????</translation>
    </message>
    <message>
        <source>A0</source>
        <translation>A0</translation>
    </message>
    <message>
        <source>???????????</source>
        <translation>???????????</translation>
    </message>
    <message>
        <source>Main Flash</source>
        <translation>Main Flash</translation>
    </message>
    <message>
        <source>EEP Data</source>
        <translation>EEP Data</translation>
    </message>
    <message>
        <source>Option Byte(STM8Ax/Sx)</source>
        <translation>Option Byte(STM8Ax/Sx)</translation>
    </message>
    <message>
        <source>Option Byte (STM8Lx)</source>
        <translation>Option Byte (STM8Lx)</translation>
    </message>
    <message>
        <source>Option Byte(STM32x)</source>
        <translation>Option Byte(STM32x)</translation>
    </message>
    <message>
        <source>Option Byte(STM32F2xxx)</source>
        <translation>Option Byte(STM32F2xxx)</translation>
    </message>
    <message>
        <source>Option Byte(STM32L15x/16x)</source>
        <translation>Option Byte(STM32L15x/16x)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Execute</source>
        <translation>&amp;Execute</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Load Object File</source>
        <translation>&amp;Load Object File</translation>
    </message>
    <message>
        <source>F3</source>
        <translation>F3</translation>
    </message>
    <message>
        <source>Load EEP Data File</source>
        <translation>Load EEP Data File</translation>
    </message>
    <message>
        <source>Load Option Byte File</source>
        <translation>Load Option Byte File</translation>
    </message>
    <message>
        <source>Load OTP data</source>
        <translation>Load OTP data</translation>
    </message>
    <message>
        <source>&amp;Save Memory to File</source>
        <translation>&amp;Save Memory to File</translation>
    </message>
    <message>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <source>Save EEP Data to File</source>
        <translation>Save EEP Data to File</translation>
    </message>
    <message>
        <source>Save Option Byte to File</source>
        <translation>Save Option Byte to File</translation>
    </message>
    <message>
        <source>Save OTP Data to File</source>
        <translation>Save OTP Data to File</translation>
    </message>
    <message>
        <source>Show &amp;Option Byte</source>
        <translation>Show &amp;Option Byte</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save to Project File</source>
        <translation>Save to Project File</translation>
    </message>
    <message>
        <source>Ctrl+F2</source>
        <translation>Ctrl+F2</translation>
    </message>
    <message>
        <source>Load From Project File</source>
        <translation>Load From Project File</translation>
    </message>
    <message>
        <source>Ctrl+F3</source>
        <translation>Ctrl+F3</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Download</translation>
    </message>
    <message>
        <source>F4</source>
        <translation>F4</translation>
    </message>
    <message>
        <source>&amp;Auto Program</source>
        <translation>&amp;Auto Program</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>&amp;Blank Check</source>
        <translation>&amp;Blank Check</translation>
    </message>
    <message>
        <source>F7</source>
        <translation>F7</translation>
    </message>
    <message>
        <source>&amp;Erase Chip</source>
        <translation>&amp;Erase Chip</translation>
    </message>
    <message>
        <source>F8</source>
        <translation>F8</translation>
    </message>
    <message>
        <source>&amp;Programming</source>
        <translation>&amp;Programming</translation>
    </message>
    <message>
        <source>F9</source>
        <translation>F9</translation>
    </message>
    <message>
        <source>&amp;Verification</source>
        <translation>&amp;Verification</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>Read  Option Byte</source>
        <translation>Read Option Byte</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Write &amp;Option Byte</source>
        <translation>Write &amp;Option Byte</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>Write OTP Memory</source>
        <translation>Write OTP Memory</translation>
    </message>
    <message>
        <source>Verify OTP Memory</source>
        <translation>Verify OTP Memory</translation>
    </message>
    <message>
        <source>&amp;Read Chip ID</source>
        <translation>&amp;Read Chip ID</translation>
    </message>
    <message>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <source>Read Chip memory</source>
        <translation>Read Chip Memory</translation>
    </message>
    <message>
        <source>F12</source>
        <translation>F12</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Clear Information</source>
        <translation>Clear Information</translation>
    </message>
    <message>
        <source>Load File</source>
        <translation>Load File</translation>
    </message>
    <message>
        <source>Select &amp;Chip...</source>
        <translation>Select &amp;Chip...</translation>
    </message>
    <message>
        <source>Ctrl+K</source>
        <translation>Ctrl+K</translation>
    </message>
    <message>
        <source>读出整个芯片并与文件比较，标出不同的字节（不编程）</source>
        <translation>Read the whole chip and compare it with the file, marking the bytes that differ (nothing is programmed)</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>与芯片比较</source>
        <translation>Compare with Chip</translation>
    </message>
    <message>
        <source>Ctrl+F12</source>
        <translation>Ctrl+F12</translation>
    </message>
    <message>
        <source>下一个不同的字节</source>
        <translation>Next Difference</translation>
    </message>
    <message>
        <source>F6</source>
        <translation>F6</translation>
    </message>
    <message>
        <source>上一个不同的字节</source>
        <translation>Previous Difference</translation>
    </message>
    <message>
        <source>Shift+F6</source>
        <translation>Shift+F6</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Station View</source>
        <translation>&amp;Station View</translation>
    </message>
    <message>
        <source>A tile for every programmer: each round programs a chip on all of them</source>
        <translation>A tile for every programmer: each round programs a chip on all of them</translation>
    </message>
</context>
<context>
    <name>tarkon::DifferenceMarks</name>
    <message>
        <source>不同的字节：%1</source>
        <translation>Bytes that differ: %1</translation>
    </message>
    <message>
        <source>首个不同行中不同的字节：%1</source>
        <translation>Bytes that differ in the first differing row: %1</translation>
    </message>
</context>
<context>
    <name>tarkon::HexViewModel</name>
    <message>
        <source>芯片中为 %1，文件中为 %2</source>
        <translation>The chip holds %1, the file %2</translation>
    </message>
</context>
<context>
    <name>tarkon::LanguageMenu</name>
    <message>
        <source>界面语言将在程序下次启动时切换。</source>
        <translation>The language changes at the next start.</translation>
    </message>
</context>
<context>
    <name>tarkon::OptionPageForm</name>
    <message>
        <source>警告：选择此设置芯片将不能再擦除和编程（OTP）!</source>
        <translation>Warning: with this setting the chip can never be erased or programmed again (OTP)!</translation>
    </message>
    <message>
        <source>The chip holds %1 here; a write changes it.</source>
        <translation>The chip holds %1 here; a write changes it.</translation>
    </message>
    <message>
        <source>用鼠标右键进行设定</source>
        <translation>Right-click to set</translation>
    </message>
</context>
<context>
    <name>tarkon::ProductionPage</name>
    <message>
        <source>起点：</source>
        <translation>Since:</translation>
    </message>
    <message>
        <source>最近12小时</source>
        <translation>Last 12 Hours</translation>
    </message>
    <message>
        <source>工位：</source>
        <translation>Station:</translation>
    </message>
    <message>
        <source>全部工位</source>
        <translation>All Stations</translation>
    </message>
    <message>
        <source>生产日志未打开。</source>
        <translation>No production journal is open.</translation>
    </message>
    <message>
        <source>芯片：%1&#x3000;合格：%2&#x3000;不合格：%3</source>
        <translation>Chips: %1   Passed: %2   Failed: %3</translation>
    </message>
    <message>
        <source>良率：%1</source>
        <translation>Yield: %1</translation>
    </message>
    <message>
        <source>每小时芯片数：%1（%2小时有芯片）</source>
        <translation>Chips per hour: %1 (%2 h with chips)</translation>
    </message>
    <message>
        <source>不合格原因：</source>
        <translation>Failures:</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
</context>
<context>
    <name>tarkon::ProductionPlot</name>
    <message>
        <source>合格</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Failed</translation>
    </message>
</context>
<context>
    <name>tarkon::ProductionRowsModel</name>
    <message>
        <source>开始时间</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>芯片</source>
        <translation>Chip</translation>
    </message>
</context>
<context>
    <name>tarkon::ProjectSession</name>
    <message>
        <source>工程 &quot;%1&quot; 已修改，是否保存修改？</source>
        <translation>The project &quot;%1&quot; has changed. Save the changes?</translation>
    </message>
</context>
<context>
    <name>tarkon::Station</name>
    <message>
        <source>&gt;工位：第 %1 轮，%2 台编程器</source>
        <translation>&gt;Station: round %1, %2 programmers</translation>
    </message>
    <message>
        <source>&gt;工位：下载到 %1 台编程器</source>
        <translation>&gt;Station: downloading to %1 programmers</translation>
    </message>
    <message>
        <source>&gt;工位：本轮 %1 合格，%2 失败</source>
        <translation>&gt;Station: this round %1 passed, %2 failed</translation>
    </message>
    <message>
        <source>&gt;工位：下载完成 %1 台，失败 %2 台</source>
        <translation>&gt;Station: download done on %1 programmers, failed on %2</translation>
    </message>
</context>
<context>
    <name>tarkon::StationTile</name>
    <message>
        <source>日志...</source>
        <translation>Log...</translation>
    </message>
    <message>
        <source>这台编程器的日志</source>
        <translation>The log of this programmer</translation>
    </message>
    <message>
        <source>日志：%1</source>
        <translation>Log: %1</translation>
    </message>
    <message>
        <source>&gt;差异：地址 0x%1，文件 0x%2，芯片 0x%3</source>
        <translation>&gt;Difference: address 0x%1, file 0x%2, chip 0x%3</translation>
    </message>
    <message>
        <source>序列号：—</source>
        <translation>Serial number: —</translation>
    </message>
    <message>
        <source>连接中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>编程中</source>
        <translation>Programming</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>合格 %1  失败 %2</source>
        <translation>Passed %1  Failed %2</translation>
    </message>
    <message>
        <source>序列号：%1</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>&gt;编程器未应答。</source>
        <translation>&gt;The programmer did not answer.</translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>编程器插回后再次连接</source>
        <translation>Connect again once the programmer is plugged back in</translation>
    </message>
</context>
<context>
    <name>tarkon::TAboutForm</name>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Date %1</source>
        <translation>Date %1</translation>
    </message>
</context>
<context>
    <name>tarkon::TCHipSelectForm</name>
    <message>
        <source>“%1”属于 %2 系列：请先在主窗口选择 %2，再选择芯片。</source>
        <translation>“%1” is a chip of the %2 family: choose %2 in the main window first, then the chip.</translation>
    </message>
</context>
<context>
    <name>tarkon::TTarkonSTxPrg</name>
    <message>
        <source>文件校验和：</source>
        <translation>File checksum:</translation>
    </message>
    <message>
        <source>芯片校验和：</source>
        <translation>Chip checksum:</translation>
    </message>
    <message>
        <source>联机计数器：0</source>
        <translation>Online counter: 0</translation>
    </message>
    <message>
        <source>&gt;串口已设为低延迟模式，应答一到即交给程序。</source>
        <translation>&gt;The port is in low-latency mode: replies are delivered as soon as they arrive.</translation>
    </message>
    <message>
        <source>&gt;此串口不支持低延迟设置，应答按其驱动的节奏到达。</source>
        <translation>&gt;This port has no low-latency setting: replies arrive at its driver&apos;s pace.</translation>
    </message>
    <message>
        <source>操作正在进行。现在退出，芯片可能只编程了一部分。
停止操作并退出，还是继续？</source>
        <translation>An operation is running. Exiting now may leave the chip partly programmed.
Stop the operation and exit, or continue?</translation>
    </message>
    <message>
        <source>已连接编程器 %1（%2）</source>
        <translation>Programmer %1 connected (%2)</translation>
    </message>
    <message>
        <source>未连接编程器</source>
        <translation>No programmer connected</translation>
    </message>
    <message>
        <source>&gt;没有找到串口：使用 USB 串口需属于 dialout 组（sudo usermod -aG dialout $USER，重新登录后生效）；没有编程器时可用 tarkonst8 --simulate 试用。</source>
        <translation>&gt;No serial port found: a USB serial port needs membership of the dialout group (sudo usermod -aG dialout $USER, then log in again); without a programmer, try tarkonst8 --simulate.</translation>
    </message>
    <message>
        <source>没有可用的串口：工位视图需要至少一台编程器。</source>
        <translation>No serial port available: the station view needs at least one programmer.</translation>
    </message>
    <message>
        <source>工位视图：%1 台编程器</source>
        <translation>Station view: %1 programmers</translation>
    </message>
    <message>
        <source>工位视图只做自动编程和下载：其他操作请在单机视图中进行（View → Station View）。</source>
        <translation>The station view runs only the automatic run and the download: use the single view for the other operations (View → Station View).</translation>
    </message>
</context>
<context>
    <name>tarkon::WindowFiles</name>
    <message>
        <source>Load Object File</source>
        <translation>Load Object File</translation>
    </message>
    <message>
        <source>Load EEP Data File</source>
        <translation>Load EEP Data File</translation>
    </message>
    <message>
        <source>Load Option Byte File</source>
        <translation>Load Option Byte File</translation>
    </message>
    <message>
        <source>Load OTP data</source>
        <translation>Load OTP data</translation>
    </message>
    <message>
        <source>Save Memory to File</source>
        <translation>Save Memory to File</translation>
    </message>
    <message>
        <source>Save EEP Data to File</source>
        <translation>Save EEP Data to File</translation>
    </message>
    <message>
        <source>Save Option Byte to File</source>
        <translation>Save Option Byte to File</translation>
    </message>
    <message>
        <source>Save OTP Data to File</source>
        <translation>Save OTP Data to File</translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>Recent Projects</translation>
    </message>
    <message>
        <source>&gt;工程文件不存在，已从最近的工程中移除：%1</source>
        <translation>&gt;The project file no longer exists and was removed from the recent projects: %1</translation>
    </message>
    <message>
        <source>&gt;选择芯片型号后将加载目标文件：%1</source>
        <translation>&gt;The object file will be loaded once a chip is chosen: %1</translation>
    </message>
    <message>
        <source>&gt; Load Object File:%1</source>
        <translation>&gt; Load Object File: %1</translation>
    </message>
</context>
<context>
    <name>tarkon::WindowJournal</name>
    <message>
        <source>Production Journal</source>
        <translation>Production Journal</translation>
    </message>
    <message>
        <source>Production Journals (*.db)</source>
        <translation>Production Journals (*.db)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>Production &amp;Journal...</source>
        <translation>Production &amp;Journal...</translation>
    </message>
    <message>
        <source>Stop Recording in the Journal</source>
        <translation>Stop Recording in the Journal</translation>
    </message>
    <message>
        <source>The production journal cannot be changed while an automatic run is under way.</source>
        <translation>The production journal cannot be changed while an automatic run is under way.</translation>
    </message>
    <message>
        <source>&gt;生产日志：%1</source>
        <translation>&gt;Production journal: %1</translation>
    </message>
    <message>
        <source>Recording cannot stop while an automatic run is under way.</source>
        <translation>Recording cannot stop while an automatic run is under way.</translation>
    </message>
    <message>
        <source>%1 The automatic run stops before this chip.</source>
        <translation>%1 The automatic run stops before this chip.</translation>
    </message>
    <message>
        <source>%1 The automatic run stops before the next chip.</source>
        <translation>%1 The automatic run stops before the next chip.</translation>
    </message>
    <message>
        <source>日志合格数：%1</source>
        <translation>Journal passed: %1</translation>
    </message>
    <message>
        <source>日志合格数：?</source>
        <translation>Journal passed: ?</translation>
    </message>
    <message>
        <source>Production Journal on a &amp;Server...</source>
        <translation>Production Journal on a &amp;Server...</translation>
    </message>
    <message>
        <source>PostgreSQL connection string, e.g. postgresql://station@server/line?sslmode=require
The password is never typed here: libpq takes it from ~/.pgpass, a service file or PGPASSWORD.</source>
        <translation>PostgreSQL connection string, e.g. postgresql://station@server/line?sslmode=require
The password is never typed here: libpq takes it from ~/.pgpass, a service file or PGPASSWORD.</translation>
    </message>
    <message>
        <source>生产</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>Record the Chip ID</source>
        <translation>Record the Chip ID</translation>
    </message>
    <message>
        <source>%1 The round stops before its chips.</source>
        <translation>%1 The round stops before its chips.</translation>
    </message>
</context>
</TS>
