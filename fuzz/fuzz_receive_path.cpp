// Garbage on the serial line while an operation runs: the engine's whole receive path and
// reply handling, with the timer ticking between chunks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/engine/Engine.h"

namespace {

class QuietLink : public tarkon::Link {
 public:
  void Write(std::span<const uint8_t>) override {}
  bool IsOpen() const override { return true; }
  bool Open(std::string_view, std::string&) override { return true; }
  void Close() override {}
  std::vector<std::string> ListPorts() override { return {"FUZZ"}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  QuietLink link;
  tarkon::Presenter presenter;
  tarkon::EngineEvents events;
  // The engine holds megabytes of images; one per input keeps inputs independent.
  auto engine = std::make_unique<tarkon::Engine>(link, presenter, events);
  engine->FormShow();
  const bool stm8 = (data[0] & 1) != 0;
  engine->SelectFamily(stm8);
  engine->ChooseChip(stm8 ? "STM8S105C6" : ((data[0] & 2) ? "STM32F407VG" : "STM32L151RB"));
  engine->job().ObjectLoaded = 1;
  engine->job().DeviceConnected = (data[0] & 4) != 0;
  switch ((data[1] >> 4) % 6) {
    case 0:
      engine->AutoSpdBtnClick();
      break;
    case 1:
      engine->SpdBtnVerifyClick();
      break;
    case 2:
      engine->ReadChipMemory1Click();
      break;
    case 3:
      engine->SpdBtnDownLoadClick();
      break;
    case 4:
      engine->ReadOptionByte1Click();
      break;
    default:
      engine->ReadSTM32xChipID1Click();
      break;
  }
  const std::size_t chunk = (data[1] & 0x0F) * 16 + 1;
  std::span<const uint8_t> rest(data + 2, size - 2);
  while (!rest.empty()) {
    const auto piece = rest.first(std::min(chunk, rest.size()));
    rest = rest.subspan(piece.size());
    engine->SPCommReceiveData(piece);
    engine->Timer1Timer();
  }
  return 0;
}
