// File names as the system holds them: bytes, which need not be valid UTF-8 (a Latin-1 name on
// a UTF-8 system). The window opens files by their bytes and shows a name only as far as it can
// be shown. Qt decodes a name it cannot read into U+FFFD, so a file dialog's choice or a drop
// that has lost its bytes is refused with a sentence, not opened under a name that is not there.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>

class QUrl;

namespace tarkon {

// The bytes of a name Qt gave as text; a name Qt could decode comes back whole.
QByteArray NameBytes(const QString& name);
std::filesystem::path PathOf(const QByteArray& bytes);
QByteArray BytesOf(const std::filesystem::path& path);
// The name for the log, the title and the menus: a byte that is no UTF-8 shows as U+FFFD.
QString ShownName(const QByteArray& bytes);

// The bytes of a local file's URL, from its percent-encoded form (a drop from a file manager
// keeps a Latin-1 byte there as %E9); empty for any other URL.
QByteArray LocalFileBytes(const QUrl& url);

// True when the name holds U+FFFD where Qt replaced a byte it could not decode: nothing of that
// name is there to open (or, for a file about to be written, no folder to write it in).
bool NameLost(const QByteArray& bytes, bool toWrite);
// The log line that refuses such a name, naming it as far as it can be shown.
QString LostNameRefusal(const QByteArray& bytes);

// The command line for Qt's parser, one Latin-1 character a byte, so that every value it hands
// back gives the bytes that were typed through ArgumentBytes.
QStringList ByteArguments(int argc, const char* const* argv);
QByteArray ArgumentBytes(const QString& value);

}  // namespace tarkon
