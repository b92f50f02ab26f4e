/*
 * Carries file names between Qt's text and the raw bytes the file system uses, so that a name is
 * opened by its bytes and decoded only to be shown. ByteArguments and ArgumentBytes make the same
 * kind of round trip for command-line values, through Latin-1.
 */
#include "gui/files/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <system_error>

namespace tarkon {

QByteArray NameBytes(const QString& name) {
  return QFile::encodeName(name);
}

std::filesystem::path PathOf(const QByteArray& bytes) {
  return std::filesystem::path(bytes.toStdString());
}

QByteArray BytesOf(const std::filesystem::path& path) {
  return QByteArray::fromStdString(path.string());
}

QString ShownName(const QByteArray& bytes) {
  return QDir::toNativeSeparators(QFile::decodeName(bytes));
}

QByteArray LocalFileBytes(const QUrl& url) {
  if (!url.isLocalFile() || !url.host().isEmpty()) return {};
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool NameLost(const QByteArray& bytes, bool toWrite) {
  static const QByteArray kReplacement("\xEF\xBF\xBD");
  if (!bytes.contains(kReplacement)) return false;
  const std::filesystem::path path = PathOf(bytes);
  std::error_code error;
  // A name may really contain U+FFFD, so the disk decides: if the file is there, nothing was lost.
  // A failed lookup counts as lost, because exists then gives false.
  return !std::filesystem::exists(toWrite ? path.parent_path() : path, error);
}

QString LostNameRefusal(const QByteArray& bytes) {
  return QCoreApplication::translate(
             "FileNames",
             ">文件名不是有效的 "
             "UTF-8，文件对话框和拖放无法传递它：%1。请将文件改名，或在命令行中指定它。")
      .arg(ShownName(bytes));
}

QStringList ByteArguments(int argc, const char* const* argv) {
  QStringList arguments;
  // Latin-1 maps a byte to the code point of the same value, so 0xE9 becomes U+00E9 and
  // ArgumentBytes turns it back into 0xE9.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  return arguments;
}

QByteArray ArgumentBytes(const QString& value) {
  return value.toLatin1();
}

}  // namespace tarkon
