// A journal on a PostgreSQL server, shared by every station of a line (libpq). The schema is
// created and migrated by its owner (journal URI --init), never by a station. Each station
// holds a session-level advisory lock of its own while it runs, so a running row whose
// station's lock is free belongs to a station that is gone.
#pragma once

#include <memory>
#include <string>

#include "journal/JournalStore.h"

namespace tarkon::journal {

std::unique_ptr<JournalStore> OpenPostgresStore(const std::string& location, StoreUse use,
                                                std::string& error, FailureKind& kind);

}  // namespace tarkon::journal
