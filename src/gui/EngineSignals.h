// The engine's event sink in the window: each event becomes one typed Qt signal, so that the
// gauge, the option pages, the journal, the busy greying and the link notices each connect to
// what they need, and a new listener never displaces another. Connections are direct: a slot
// runs inside the engine call that reported the event (ChipImageReady's bytes are valid only
// then), and an operation's finished signal comes after its work is done.
#pragma once

#include <QObject>

#include "core/base/EngineEvents.h"

namespace tarkon {

class EngineSignals : public QObject, public EngineEvents {
  Q_OBJECT

 public:
  using QObject::QObject;

  void OnProgrammerConnected(const ProgrammerConnected& event) override {
    emit programmerConnected(event);
  }
  void OnProgrammerLost(const ProgrammerLost& event) override { emit programmerLost(event); }
  void OnOperationStarted(const OperationStarted& event) override { emit operationStarted(event); }
  void OnOperationProgress(const OperationProgress& event) override {
    emit operationProgress(event);
  }
  void OnOperationFinished(const OperationFinished& event) override {
    emit operationFinished(event);
  }
  void OnChipImageReady(const ChipImageReady& event) override { emit chipImageReady(event); }
  void OnChipIdRead(const ChipIdRead& event) override { emit chipIdRead(event); }
  void OnDataDifference(const DataDifference& event) override { emit dataDifference(event); }
  void OnDifferencesSeen(const DifferencesSeen& event) override { emit differencesSeen(event); }
  void OnFileLoaded(const FileReport& event) override { emit fileLoaded(event); }
  void OnFileRefused(const FileReport& event) override { emit fileRefused(event); }
  void OnSerialNumberChanged(const SerialNumberChanged& event) override {
    emit serialNumberChanged(event);
  }
  void OnBusyChanged(bool busy) override { emit busyChanged(busy); }

 signals:
  void programmerConnected(const tarkon::ProgrammerConnected& event);
  void programmerLost(const tarkon::ProgrammerLost& event);
  void operationStarted(const tarkon::OperationStarted& event);
  void operationProgress(const tarkon::OperationProgress& event);
  void operationFinished(const tarkon::OperationFinished& event);
  void chipImageReady(const tarkon::ChipImageReady& event);
  void chipIdRead(const tarkon::ChipIdRead& event);
  void dataDifference(const tarkon::DataDifference& event);
  // The list it carries is valid while the signal is delivered: a slot copies what it keeps.
  void differencesSeen(const tarkon::DifferencesSeen& event);
  void fileLoaded(const tarkon::FileReport& event);
  void fileRefused(const tarkon::FileReport& event);
  void serialNumberChanged(const tarkon::SerialNumberChanged& event);
  void busyChanged(bool busy);
};

}  // namespace tarkon
