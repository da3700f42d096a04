/*
 * Shows a parsed help document, with a contents tree and a filtered keyword index on one side and
 * the chosen topic's text on the other. Tree and list items carry the position of their topic in
 * the document, and choosing one leads to ShowTopic, which renders that topic as HTML. As the
 * items hold plain positions, the topics must keep their order while the window lives.
 */
#include "platform/help_viewer.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace qentro::platform {

namespace {

constexpr int kTopicRole = Qt::UserRole;

QString TopicHtml(const HelpTopic& topic) {
  QString html;
  if (!topic.title.isEmpty())
    html += QStringLiteral("<h3>%1</h3>").arg(topic.title.toHtmlEscaped());
  // The text is shown as written: its author lays out lists with line breaks and indentation.
  QStringList lines;
  for (const QString& line : topic.lines) {
    // HTML collapses leading spaces, so each one is replaced by a non-breaking space. The rest of
    // the line is escaped, so that marks such as "&" show as typed.
    qsizetype indent = 0;
    while (indent < line.size() && (line.at(indent) == u' ' || line.at(indent) == u'\u3000'))
      ++indent;
    lines << QStringLiteral("&nbsp;").repeated(indent) + line.mid(indent).toHtmlEscaped();
  }
  html += QStringLiteral("<p>%1</p>").arg(lines.join(QStringLiteral("<br>")));
  return html;
}

}  // namespace

// The widgets start without a parent. Adding them to the tabs, layouts and splitter hands them
// over, and the dialog ends up owning them all.
HelpViewer::HelpViewer(HelpDocument document, QWidget* parent)
    : QDialog(parent, Qt::Window),
      document_(std::move(document)),
      tabs_(new QTabWidget),
      contents_(new QTreeWidget),
      filter_(new QLineEdit),
      index_(new QListWidget),
      text_(new QTextBrowser) {
  setWindowTitle(QStringLiteral("Qentro 帮助"));
  resize(640, 440);

  contents_->setHeaderHidden(true);
  contents_->setObjectName(QStringLiteral("contents"));
  auto* indexPage = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->addWidget(filter_);
  indexLayout->addWidget(index_);
  filter_->setObjectName(QStringLiteral("indexFilter"));
  filter_->setClearButtonEnabled(true);
  index_->setObjectName(QStringLiteral("index"));
  tabs_->addTab(contents_, QStringLiteral("目录"));
  tabs_->addTab(indexPage, QStringLiteral("索引"));
  text_->setObjectName(QStringLiteral("topicText"));
  text_->setOpenExternalLinks(false);

  auto* splitter = new QSplitter;
  splitter->addWidget(tabs_);
  splitter->addWidget(text_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({200, 440});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);

  // Both lists are filled before their signals are connected, so filling them here shows no topic;
  // the first one is shown explicitly at the end.
  FillContents();
  FillIndex(QString());
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item != nullptr) ShowTopic(item->data(0, kTopicRole).toInt());
  });
  connect(filter_, &QLineEdit::textChanged, this, &HelpViewer::FillIndex);
  connect(filter_, &QLineEdit::returnPressed, this, &HelpViewer::ShowIndexEntry);
  connect(index_, &QListWidget::currentItemChanged, this, &HelpViewer::ShowIndexEntry);
  // Activating the entry that is already current changes no current item. This connection still
  // brings its topic back after another was picked in the contents.
  connect(index_, &QListWidget::itemActivated, this, &HelpViewer::ShowIndexEntry);

  tabs_->setCurrentIndex(0);
  if (!document_.topics.empty()) ShowTopic(0);
}

void HelpViewer::ShowTopic(int topic) {
  if (topic < 0 || topic >= static_cast<int>(document_.topics.size())) return;
  current_ = topic;
  text_->setHtml(TopicHtml(document_.topics[topic]));
}

void HelpViewer::FillContents() {
  // Each heading goes under the nearest heading before it with a smaller level.
  std::vector<std::pair<int, QTreeWidgetItem*>> parents;
  // The stack holds the chain of headings above the next one, with levels strictly rising. For
  // levels 1, 2, 3, 2 the last heading pops 3 and 2 and lands under the first.
  for (int i = 0; i < static_cast<int>(document_.topics.size()); ++i) {
    const HelpTopic& topic = document_.topics[i];
    if (topic.title.isEmpty()) continue;
    while (!parents.empty() && parents.back().first >= topic.level) parents.pop_back();
    auto* item = parents.empty() ? new QTreeWidgetItem(contents_)
                                 : new QTreeWidgetItem(parents.back().second);
    item->setText(0, topic.title);
    // The position in topics is stored, not the row, as untitled topics get no item.
    item->setData(0, kTopicRole, i);
    parents.emplace_back(topic.level, item);
  }
  contents_->expandAll();
}

void HelpViewer::FillIndex(const QString& filter) {
  std::map<QString, int> topicsPerKeyword;
  // Counted over the whole index, not the filtered part, so a keyword's label stays the same
  // whatever the filter.
  for (const HelpIndexEntry& entry : document_.index) ++topicsPerKeyword[entry.keyword];
  const QString wanted = filter.trimmed();
  index_->clear();
  for (const HelpIndexEntry& entry : document_.index) {
    if (!wanted.isEmpty() && !entry.keyword.contains(wanted, Qt::CaseInsensitive)) continue;
    QString label = entry.keyword;
    // Relies on each entry's topic lying within topics, as ParseHelp makes it.
    const QString& title = document_.topics[entry.topic].title;
    // A keyword of several topics shows each topic beside it.
    if (topicsPerKeyword[entry.keyword] > 1 && !title.isEmpty())
      label += QStringLiteral("（%1）").arg(title);
    auto* item = new QListWidgetItem(label, index_);
    item->setData(kTopicRole, entry.topic);
  }
  // Selecting the first match shows its topic while the user types. An empty filter selects
  // nothing, so the text stays as it was.
  if (index_->count() > 0 && !wanted.isEmpty()) index_->setCurrentRow(0);
}

void HelpViewer::ShowIndexEntry() {
  // There is no current item when, for example, Enter is pressed on a filter that matches nothing;
  // the text then stays.
  if (QListWidgetItem* item = index_->currentItem()) ShowTopic(item->data(kTopicRole).toInt());
}

}  // namespace qentro::platform
