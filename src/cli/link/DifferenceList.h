// The differences a comparison saw, as the command line shows them: one line each (address,
// the file's byte, the chip's byte) and a JSON array for --json.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "cli/CliPresenter.h"
#include "core/base/EngineEvents.h"

namespace tarkon::cli {

// A compare lists this many lines; the count and --json give the rest.
inline constexpr std::size_t kListedDifferences = 100;

std::string DifferenceLine(const DataDifference& difference);
nlohmann::json DifferencesJson(std::span<const DataDifference> differences);

// After a verification that failed on a difference (verify, auto): the differences of the row
// it stopped at, and where the whole list comes from. Returns them as JSON (null when none).
nlohmann::json ListVerifyDifferences(CliPresenter& out);

// After a compare: the first kListedDifferences lines and the count of all. Returns them all
// as JSON.
nlohmann::json ListCompareDifferences(CliPresenter& out);

}  // namespace tarkon::cli
