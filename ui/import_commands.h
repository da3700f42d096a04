#pragma once
// 文件 › 导入交割单[&I]... and 选项 › 更新现价[&Q]...: the commands that take a broker's statement
// and a list of prices into the open portfolio, each through its preview window
// (ui/import_statement.h, ui/prices_form.h). Available while a user is open.

#include <QObject>
#include <functional>
#include <vector>

#include "core/fees.h"
#include "core/money.h"
#include "storage/statement_import.h"

class QAction;
class QMenu;
class QWidget;

namespace qentro::ui {

class FeeSchedule;
class PortfolioSession;

class ImportCommands final : public QObject {
  Q_OBJECT

 public:
  // Puts 导入交割单 into fileMenu before the item before, and 更新现价 at the end of options.
  ImportCommands(QWidget* owner, PortfolioSession& session, QMenu* fileMenu, QAction* before,
                 QMenu* options, std::function<const IFeeSchedule&()> schedule);

  // The fee settings that the commission terms found in a statement are offered for; none: no
  // offer.
  void SetEditableSchedule(std::function<FeeSchedule&()> schedule) {
    editable_ = std::move(schedule);
  }

  void ImportStatement();  // the chooser, the file read, the preview, the books
  void UpdatePrices();     // the preview, the prices

 private:
  void UpdateEnabled();
  // Under today's rule: the commission terms found in the statement, offered for the commission
  // settings of the types it traded when they differ; Yes saves them as the fee window does.
  void OfferTerms(const FeeCalibration& terms, const std::vector<ImportRow>& rows);

  QWidget* owner_;
  PortfolioSession& session_;
  std::function<const IFeeSchedule&()> schedule_;
  std::function<FeeSchedule&()> editable_;
  QAction* import_;
  QAction* prices_;
};

}  // namespace qentro::ui
