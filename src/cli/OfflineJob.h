// A job set up and checked with no programmer behind it: the engine, its console presenter and
// a line that is never open. info uses it to see a file as the chosen chip would.
#pragma once

#include "cli/CliPresenter.h"
#include "core/base/Link.h"
#include "core/engine/Engine.h"

namespace tarkon::cli {

class OfflineJob {
 public:
  OfflineJob() = default;
  OfflineJob(const OfflineJob&) = delete;
  OfflineJob& operator=(const OfflineJob&) = delete;

  Engine& engine() { return m_engine; }
  CliPresenter& presenter() { return m_presenter; }

 private:
  // Nothing is sent: the job is only looked at.
  class NoLink : public Link {
   public:
    void Write(std::span<const uint8_t>) override {}
    bool IsOpen() const override { return false; }
    bool Open(std::string_view, std::string& error) override {
      error = "No programmer is used by this command.";
      return false;
    }
    void Close() override {}
  };

  NoLink m_link;
  CliPresenter m_presenter{false, false};
  Engine m_engine{m_link, m_presenter, m_presenter};
};

}  // namespace tarkon::cli
