/*
 * Adds two menu commands and carries out what each of them starts. A statement passes from the
 * chosen file through reading and a check that it can be previewed to the import dialog, and an
 * accepted result is booked by the session. Prices go from their own dialog to the session.
 * Between preview and booking, OfferTerms may write commission terms into the fee settings. Both
 * commands need an open session: the menu items follow its state, and each method checks it again.
 */
#include "ui/import_commands.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QStringList>
#include <set>
#include <utility>

#include "core/decimal.h"
#include "core/fen.h"
#include "core/numtext.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/statement_file.h"
#include "ui/busy_cursor.h"
#include "ui/fee_rule.h"
#include "ui/fee_schedule.h"
#include "ui/file_error.h"
#include "ui/import_statement.h"
#include "ui/portfolio_session.h"
#include "ui/prices_form.h"

namespace qentro::ui {

namespace {

// Why a file read as a statement cannot be previewed; empty when it can.
QString StatementRefusal(const Statement& statement) {
  switch (statement.outcome) {
    case StatementOutcome::Read:
      return {};
    case StatementOutcome::Spreadsheet:
      return QStringLiteral(
          "这是电子表格文件，无法直接读取。请在券商软件中将交割单导出为文本"
          "（.txt）或 CSV 格式后再导入。");
    case StatementOutcome::MissingColumns:
      break;
  }
  // Reached only for missing columns. Each is named by the first of its header names, so that list
  // must not be empty.
  QStringList names;
  for (StatementColumn column : statement.missingColumns)
    names << platform::ToQString(std::string(StatementHeaderNames(column).front()));
  return QStringLiteral("交割单缺少以下列：") + names.join(QStringLiteral("、"));
}

}  // namespace

ImportCommands::ImportCommands(QWidget* owner, PortfolioSession& session, QMenu* fileMenu,
                               QAction* before, QMenu* options,
                               std::function<const IFeeSchedule&()> schedule)
    : QObject(owner),
      owner_(owner),
      session_(session),
      schedule_(std::move(schedule)),
      import_(new QAction(QStringLiteral("导入交割单[&I]..."), fileMenu)),
      prices_(new QAction(QStringLiteral("更新现价[&Q]..."), options)) {
  import_->setObjectName(QStringLiteral("ImportStatement"));
  prices_->setObjectName(QStringLiteral("UpdatePrices"));
  fileMenu->insertAction(before, import_);
  options->addAction(prices_);
  connect(import_, &QAction::triggered, this, &ImportCommands::ImportStatement);
  connect(prices_, &QAction::triggered, this, &ImportCommands::UpdatePrices);
  connect(&session_, &PortfolioSession::PortfolioReplaced, this, &ImportCommands::UpdateEnabled);
  // The signal reports later changes only; the state at the start has to be set here, once both
  // actions exist.
  UpdateEnabled();
}

void ImportCommands::UpdateEnabled() {
  import_->setEnabled(session_.IsOpen());
  prices_->setEnabled(session_.IsOpen());
}

void ImportCommands::ImportStatement() {
  // The method is public and can be called without the menu item, so a disabled item is not
  // enough. The portfolio is dereferenced further down.
  if (!session_.IsOpen()) return;
  const std::optional<QString> chosen = platform::ChooseTableFile(owner_);
  if (!chosen) return;
  Statement statement;
  try {
    // Lives inside the try block, so it is gone before the handler below shows its message.
    const BusyCursor busy;
    statement = ReadStatementFile(platform::PathFromQString(*chosen));
  } catch (const FileError& error) {
    ReportFileError(owner_, error);
    return;
  }
  if (const QString refusal = StatementRefusal(statement); !refusal.isEmpty()) {
    platform::Warning(owner_, refusal);
    return;
  }
  try {
    TImportForm form(owner_, *session_.Portfolio(), schedule_(), LoadFeeRule(), statement, *chosen,
                     session_.BooksJournal().entries);
    // Cancelling leaves both the fee settings and the books untouched.
    if (platform::ShowModal(form) != QDialog::Accepted) return;
    // Offered before the result is taken out of the form, and also when no row turns out to be
    // booked. The trial comes from the form and is not computed again with the new terms here.
    OfferTerms(form.Calibration(), form.Rows());
    ImportTrial trial = form.TakeResult();
    // Nothing ticked books nothing: the portfolio stays as saved.
    if (trial.booked > 0)
      session_.BookStatement(std::move(trial.portfolio), std::move(trial.lines));
  } catch (const ConversionError&) {
    platform::Warning(owner_, QStringLiteral("费用设置无效，请先在费用设置中改正。"));
  }
}

void ImportCommands::OfferTerms(const FeeCalibration& terms, const std::vector<ImportRow>& rows) {
  // No offer without editable settings, without terms found in the statement, or under a rule
  // other than today's.
  if (!editable_ || !terms.found || LoadFeeRule() != FeeRule::Today) return;
  FeeSchedule& schedule = editable_();
  const std::string minimum = FenText(terms.minimum);
  // A set, so a type traded in many rows is handled once. Rows without a known type or without
  // qentroFees do not count.
  std::set<int> types;
  for (const ImportRow& item : rows)
    if (item.qentroFees && item.type >= 0) types.insert(item.type);
  // Compares the parsed numbers. A text that does not parse equals nothing, so an unreadable
  // setting counts as different and is offered the new value.
  const auto same = [](const std::string& a, const std::string& b) {
    try {
      const Decimal x = ParseDecimal(a), y = ParseDecimal(b);
      return x.coefficient == y.coefficient && x.exponent == y.exponent;
    } catch (const ConversionError&) {
      return false;
    }
  };
  // Collected before anything is asked: the question appears only when something would change, and
  // any answer but Yes leaves the settings alone. Two types with two fields each give at most four
  // changes.
  std::vector<std::pair<int, std::string>> changes;
  for (const int type : types) {
    for (const auto& [field, text] :
         {std::pair<int, std::string>{kCommissionPercent, terms.ratePercent},
          std::pair<int, std::string>{kMinCommission, minimum}}) {
      // A field for which FeeSettingFor gives 0 is passed over.
      const int k = FeeSettingFor(type, field);
      if (k != 0 && !same(schedule.SettingText(k), text)) changes.emplace_back(k, text);
    }
  }
  if (changes.empty()) return;
  // The first arg call fills %1 and %2 together; each later one takes the lowest number left, so
  // trades must come before reproduced. The percent sign after %1 is plain text.
  const QString question =
      QStringLiteral(
          "交割单的佣金条件为佣金%1%，最低%2元（%3笔成交中%4笔分文不差）。"
          "要把交易费用中这些证券的佣金和最低佣金改为此值并保存吗？")
          .arg(platform::ToQString(terms.ratePercent), platform::ToQString(minimum))
          .arg(terms.trades)
          .arg(terms.reproduced);
  if (platform::Question(owner_, question) != platform::Answer::Yes) return;
  for (const auto& [k, text] : changes) schedule.SetSettingText(k, text);
  // Saved and read back as the fee window's OK does: the rates come into force from the file.
  if (schedule.SaveCostFile()) schedule.LoadCostFile();
}

void ImportCommands::UpdatePrices() {
  if (!session_.IsOpen()) return;
  TPriceForm form(owner_, *session_.Portfolio(), LoadFeeRule());
  if (platform::ShowModal(form) != QDialog::Accepted) return;
  // Set through the session and not in the portfolio directly, so that its signal lets open
  // windows follow the new prices.
  session_.SetCurrentPrices(form.Update().changes);
}

}  // namespace qentro::ui
