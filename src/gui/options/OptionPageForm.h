// What the five option pages share: the controls of a page's table wired to its rows (lists,
// radio buttons, check boxes, popup menus built from the rows), the refresh after each change,
// the level 2 read-protection warning, and the marks beside the values (wrong complements,
// bytes that differ from the chip's last read) in colours chosen against the palette in use.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <string_view>

#include "core/base/Presenter.h"
#include "core/options/OptionMarks.h"
#include "core/options/OptionPageTable.h"

class QLineEdit;
class QMenu;

namespace tarkon {

class Engine;
class WindowPresenter;

// The chip's option bytes as last read, and the chip they were read from.
struct ChipOptionBytes {
  bool valid = false;
  bool stm8Family = true;
  uint8_t seriesCode = 0;
  int chipIndex = 0;
  OptionImageBuffer bytes{};
  OptionByteSet read;
};

class OptionPageForm : public QWidget {
  Q_OBJECT

 public:
  OptionPageForm(OptionPage page, Engine& engine, WindowPresenter& presenter,
                 const ChipOptionBytes& chip, QWidget* parent = nullptr);

  OptionPage page() const { return m_page; }
  // The page has shown the image afresh: item captions, complement captions and marks follow.
  void Refreshed();
  // The page's colours from the palette in use (at start, and when another palette is set).
  void FollowPalette();

 protected:
  // Wires the table's controls and the popup menus; subclasses call it after setupUi.
  void WireTable();
  // A menu the page builds itself (not a table control), shown by the panels that name it.
  void AddMenu(QMenu* menu);
  // A user's choice of an item of a table control.
  void Choose(std::string_view control, int item);
  // Shows the image on the page, except in the fields the user types into.
  void Refresh();
  // The specified warning before level 2 read protection; false when the user cancels.
  bool ConfirmPermanentLock();
  // Hex byte fields: at most two characters, hexadecimal digits only, upper-cased as typed.
  void MakeHexField(QLineEdit* field);

  Engine& m_engine;
  WindowPresenter& m_presenter;

 private:
  void AttachMenus();
  void MarkBytes();

  OptionPage m_page;
  const OptionPageTable& m_table;
  const ChipOptionBytes& m_chip;
  QHash<QString, QMenu*> m_menus;
  QList<QWidget*> m_byteWidgets;      // widgets that show a byte (property optionByte)
  QList<QWidget*> m_complementShown;  // complement captions filled here (property showsByte)
};

}  // namespace tarkon
