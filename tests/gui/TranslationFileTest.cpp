// The English translation file of the window, read as Qt Linguist writes it: every entry is
// finished and keeps what the code fills in or relies on, and the entries are exactly the texts
// the window's sources hand to tr() (lupdate run on the sources now).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#ifndef TARKON_GUI_TS
#error "TARKON_GUI_TS names the English translation file"
#endif

namespace tarkon {
namespace {

struct Entry {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or empty when finished
  bool hasTranslation = false;
};

// The entries of a .ts file; the error says where reading stopped.
std::vector<Entry> ReadTs(const QString& path, QString& error) {
  std::vector<Entry> entries;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + file.errorString();
    return entries;
  }
  QXmlStreamReader xml(&file);
  QString context;
  Entry entry;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      if (name == QLatin1String("name")) {
        context = xml.readElementText();
      } else if (name == QLatin1String("message")) {
        entry = Entry{context, {}, {}, {}, false};
      } else if (name == QLatin1String("source")) {
        entry.source = xml.readElementText();
      } else if (name == QLatin1String("translation")) {
        entry.type = xml.attributes().value(QLatin1String("type")).toString();
        entry.translation = xml.readElementText();
        entry.hasTranslation = true;
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
      entries.push_back(entry);
    }
  }
  if (xml.hasError()) {
    error =
        QStringLiteral("%1: line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
  }
  return entries;
}

QStringList Placeholders(const QString& text) {
  static const QRegularExpression kArg(QStringLiteral("%\\d"));
  QStringList found;
  for (auto match = kArg.globalMatch(text); match.hasNext();) found << match.next().captured();
  found.sort();
  return found;
}

bool HasAccelerator(const QString& text) {
  return text.contains(QRegularExpression(QStringLiteral("&[^&\\s]")));
}

bool HasChinese(const QString& text) {
  static const QRegularExpression kCjk(
      QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(kCjk);
}

TEST(EnglishTranslationFile, EveryEntryIsFinishedAndKeepsWhatTheCodeFillsIn) {
  QString error;
  const std::vector<Entry> entries = ReadTs(QStringLiteral(TARKON_GUI_TS), error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    SCOPED_TRACE((e.context + QStringLiteral(": ") + e.source).toStdString());
    ASSERT_TRUE(e.hasTranslation);
    EXPECT_TRUE(e.type.isEmpty()) << "marked " << e.type.toStdString();
    EXPECT_FALSE(e.translation.trimmed().isEmpty());
    EXPECT_FALSE(HasChinese(e.translation));
    // %1 takes a file name or a byte: a lost one would drop it from the sentence.
    EXPECT_EQ(Placeholders(e.translation), Placeholders(e.source));
    // Log lines start with ">" in both languages; menu items keep a keyboard accelerator.
    EXPECT_EQ(e.translation.startsWith(QLatin1Char('>')), e.source.startsWith(QLatin1Char('>')));
    EXPECT_EQ(HasAccelerator(e.translation), HasAccelerator(e.source));
  }
}

TEST(EnglishTranslationFile, HoldsExactlyTheTextsTheWindowTranslates) {
  QTemporaryDir dir;
  const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
  QProcess lupdate;
  lupdate.setProcessChannelMode(QProcess::MergedChannels);
  lupdate.start(
      QStringLiteral(TARKON_LUPDATE),
      {QStringLiteral(TARKON_GUI_SOURCES), QStringLiteral("-I"), QStringLiteral(TARKON_SOURCES),
       QStringLiteral("-ts"), fresh, QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
       QStringLiteral("none"), QStringLiteral("-silent")});
  ASSERT_TRUE(lupdate.waitForFinished(60000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

  QString error;
  const std::vector<Entry> extracted = ReadTs(fresh, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const std::vector<Entry> committed = ReadTs(QStringLiteral(TARKON_GUI_TS), error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_FALSE(extracted.empty());

  const auto key = [](const Entry& e) { return e.context + QChar(0) + e.source; };
  QMap<QString, const Entry*> known;
  for (const Entry& e : committed) known.insert(key(e), &e);
  QSet<QString> used;
  for (const Entry& e : extracted) {
    used.insert(key(e));
    EXPECT_TRUE(known.contains(key(e)))
        << "no English entry for " << e.context.toStdString() << ": " << e.source.toStdString();
  }
  for (const Entry& e : committed) {
    EXPECT_TRUE(used.contains(key(e)))
        << "entry no source uses any more: " << e.context.toStdString() << ": "
        << e.source.toStdString();
  }
}

}  // namespace
}  // namespace tarkon
