/*
 * Finds the help text, parses it into topics and a sorted index, and shows them in a window.
 * ParseHelp goes line by line: a heading starts a topic, and index entries and text attach to the
 * topic started last, entries by its position in the list. ShowHelp looks the file up, then either
 * hands its path to an installed hook or reads, parses and opens it in a new viewer.
 */
#include "platform/help.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

#include "platform/help_viewer.h"
#include "platform/message_box.h"

namespace qentro::platform {

namespace {

HelpHook& Hook() {
  static HelpHook hook;
  return hook;
}

void TrimBlankLines(QStringList& lines) {
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
}

// The index reads like a dictionary: Chinese keywords in pinyin order.
void SortIndex(std::vector<HelpIndexEntry>& index) {
  QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The stable sort keeps entries that compare equal in file order, which is their topic order.
  std::stable_sort(index.begin(), index.end(),
                   [&](const HelpIndexEntry& a, const HelpIndexEntry& b) {
                     return collator.compare(a.keyword, b.keyword) < 0;
                   });
}

}  // namespace

HelpDocument ParseHelp(const QString& text) {
  // At least one space or tab must follow the one to six marks, so "#标题" stays text.
  static const QRegularExpression heading(QStringLiteral("^(#{1,6})[ \\t]+(.*)$"));
  static const QRegularExpression indexLine(QStringLiteral("^@index(?:[ \\t]+(.*))?$"));
  static const QRegularExpression separators(QStringLiteral("[;；]"));

  HelpDocument document;
  std::vector<int> keywordsPerTopic;
  // Gives the position of the topic that takes the next line. Before the first heading it makes
  // the untitled opening topic, for which even a blank line is enough.
  auto current = [&]() -> int {
    if (document.topics.empty()) document.topics.push_back(HelpTopic{QString(), 1, {}});
    return static_cast<int>(document.topics.size()) - 1;
  };

  QString body = text;
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  bool fenced = false;
  for (const QString& line : body.split(QLatin1Char('\n'))) {
    // A fence line only switches the state and is itself dropped from the text. A fence left open
    // makes the rest of the file text.
    if (line.trimmed().startsWith(QStringLiteral("```"))) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) {
      if (const auto m = heading.match(line); m.hasMatch()) {
        document.topics.push_back(
            HelpTopic{m.captured(2).trimmed(), static_cast<int>(m.capturedLength(1)), {}});
        continue;
      }
      if (const auto m = indexLine.match(line); m.hasMatch()) {
        const int topic = current();
        // Blank pieces, as from a bare "@index" or a doubled separator, give no entry.
        for (const QString& keyword : m.captured(1).split(separators)) {
          if (!keyword.trimmed().isEmpty()) document.index.push_back({keyword.trimmed(), topic});
        }
        continue;
      }
    }
    document.topics[current()].lines << line;
  }
  for (HelpTopic& topic : document.topics) TrimBlankLines(topic.lines);

  // An opening with nothing in it (a file that starts with its first heading, after blank lines)
  // is no topic.
  if (!document.topics.empty() && document.topics.front().title.isEmpty() &&
      document.topics.front().lines.isEmpty() &&
      std::none_of(document.index.begin(), document.index.end(),
                   [](const HelpIndexEntry& e) { return e.topic == 0; })) {
    // Entries hold positions, so they move down with the erase; the test above made sure that none
    // points at 0 and would become -1. With a blank line, then "# A" and "@index x", A moves from
    // 1 to 0, and the topic of x with it.
    document.topics.erase(document.topics.begin());
    for (HelpIndexEntry& entry : document.index) --entry.topic;
  }
  SortIndex(document.index);
  return document;
}

QString FindHelpFile() {
  return FindHelpFile(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

QString FindHelpFile(const QString& workingDir, const QString& programDir) {
  const QStringList places{workingDir, programDir,
                           QDir(programDir).filePath(QStringLiteral("../share/qentro"))};
  for (const QString& place : places) {
    const QFileInfo file(QDir(place), kHelpFileName);
    if (file.isFile()) return file.absoluteFilePath();
  }
  return QString();
}

void ShowHelp(QWidget* owner) {
  const QString path = FindHelpFile();
  if (path.isEmpty()) {
    Warning(owner, QStringLiteral("找不到帮助文件%1！").arg(kHelpFileName));
    return;
  }
  if (Hook()) {
    Hook()(owner, path);
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Warning(owner, QStringLiteral("不能打开帮助文件%1：%2").arg(path, file.errorString()));
    return;
  }
  HelpDocument document = ParseHelp(QString::fromUtf8(file.readAll()));

  // One viewer at a time, like the platform's help window; it reads the file afresh each time.
  static QPointer<HelpViewer> viewer;
  // The old viewer deletes itself on close, so its pointer can be overwritten here. The QPointer
  // turns null when the user has closed the window or its parent has taken it along.
  if (viewer) viewer->close();
  viewer = new HelpViewer(std::move(document), owner ? owner->window() : nullptr);
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

HelpHook ReplaceHelpHook(HelpHook hook) {
  HelpHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
