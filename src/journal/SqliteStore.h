// The embedded journal: one SQLite file on the station's disk. Files of schema version 1 are
// migrated when first opened by a station and read as they are otherwise.
#pragma once

#include <memory>
#include <string>

#include "journal/JournalStore.h"

namespace tarkon::journal {

std::unique_ptr<JournalStore> OpenSqliteStore(const std::string& path, StoreUse use,
                                              std::string& error, FailureKind& kind);

}  // namespace tarkon::journal
