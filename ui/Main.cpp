#include "ui/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "controls/EnterAsTab.h"
#include "core/cash.h"
#include "core/numtext.h"
#include "core/valuation.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "ui/Buy.h"
#include "ui/ChangeForm.h"
#include "ui/about.h"
#include "ui/calcu.h"
#include "ui/cost.h"
#include "ui/edit_menu.h"
#include "ui/fee_rule.h"
#include "ui/fee_schedule.h"
#include "ui/forecastForm.h"
#include "ui/holdings_model.h"
#include "ui/import_commands.h"
#include "ui/money_text.h"
#include "ui/number_box.h"
#include "ui/pictures.h"
#include "ui/price_limit_rule.h"
#include "ui/recent_menu.h"
#include "ui/report_commands.h"
#include "ui/sell.h"
#include "ui/value_label.h"
#include "ui/view_commands.h"
#include "ui/window_look.h"
#include "ui_Main.h"

namespace {

const QString kTitle = QStringLiteral("Qentro 1.5");
const QColor kProfitColour(255, 0, 0);
const QColor kLossColour(0, 128, 0);
const QColor kBlue(0, 0, 255);

namespace platform = qentro::platform;
using qentro::ui::FeeSchedule;
using qentro::ui::PortfolioSession;

// Model text is code page 936.
QString Q(const std::string& gbk) { return platform::ToQString(gbk); }

// The focus reasons that mean the user went into a control: not the window coming back to the
// front, nor a menu or a popup handing the focus back.
bool UserGaveFocus(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  widget->setPalette(palette);
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      session_(new PortfolioSession(this)),
      holdings_(std::make_unique<HoldingsModel>()) {
  // The font comes before the controls, which then take it as they are made instead of laying
  // out their text once more in it.
  const QFont font = qentro::ui::SystemFont(12);
  setFont(font);
  ui->setupUi(this);
  // Alt+F belongs to the menu "文件[&F]": as the button's accelerator too it would take two
  // presses to open the menu, the first only focusing the button. The caption keeps its [&F].
  ui->BitBtn3->setShortcut(QKeySequence());

  // Fixed single border: the client area keeps its size, and there is no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  ui->centralwidget->setFixedSize(458, 311);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  SetTextColour(ui->Label8, kBlue);
  // The detail panel covers the motto beneath it while a user is open.
  ui->Panel2->setAutoFillBackground(true);
  SetTextColour(ui->Panel2, kBlue);
  const std::initializer_list<QWidget*> blackText = {
      ui->Label1,       ui->Label2,      ui->Label3,     ui->Label4,       ui->Label5,
      ui->Label6,       ui->Label7,      ui->Label9,     ui->Label10,      ui->Label11,
      ui->Label12,      ui->Label13,     ui->Label14,    ui->RadioButton1, ui->RadioButton2,
      ui->RadioButton3, ui->KelNumEdit8, ui->KelNumEdit1};
  for (QWidget* widget : blackText) SetTextColour(widget, Qt::black);
  ShowHoldingsIn(*ui->ListBox1, *holdings_, font);

  // One action per command: the toolbar button shows its picture and hint, the menu its caption
  // and the same picture.
  const struct {
    QAction* action;
    QToolButton* button;
    const char* picture;
  } commands[] = {
      {ui->NewUser, ui->SpeedButton1, "new-user"},
      {ui->SelectUser, ui->SpeedButton7, "select-user"},
      {ui->Save, ui->SpeedButton2, "save"},
      {ui->Buy, ui->SpeedButton10, "buy"},
      {ui->ExRights, ui->SpeedButton9, "ex-rights"},
      {ui->Report, ui->SpeedButton8, "report"},
      {ui->History, ui->SpeedButton11, "history"},
      {ui->FeeSettings, ui->SpeedButton3, "fee-settings"},
      {ui->Help, ui->SpeedButton4, "help"},
      {ui->About, ui->SpeedButton5, "about"},
      {ui->CloseUser, ui->SpeedButton6, "close-user"},
  };
  for (const auto& command : commands) {
    command.action->setIcon(qentro::ui::Picture(QLatin1String(command.picture)));
    command.button->setDefaultAction(command.action);
  }
  // The detail panel's buttons get theirs when the panel is first shown (ShowPortfolioPanels).

  // The commands: the session's own, the reports', and those whose windows this one runs.
  connect(ui->NewUser, &QAction::triggered, this, &TForm1::N1Click);
  connect(ui->SelectUser, &QAction::triggered, session_, &PortfolioSession::SelectUser);
  connect(ui->Buy, &QAction::triggered, this, &TForm1::SpeedButton10Click);
  connect(ui->Save, &QAction::triggered, session_, [this] { session_->Save(); });
  connect(ui->SaveAs, &QAction::triggered, session_, [this] { session_->SaveAs(); });
  connect(ui->CloseUser, &QAction::triggered, session_, &PortfolioSession::CloseUser);
  connect(ui->Exit, &QAction::triggered, this, &QWidget::close);  // N3Click
  connect(ui->FeeSettings, &QAction::triggered, this, &TForm1::C1Click);
  connect(ui->ExRights, &QAction::triggered, this, &TForm1::SpeedButton9Click);
  connect(ui->Help, &QAction::triggered, this, &TForm1::SpeedButton4Click);
  connect(ui->About, &QAction::triggered, this, &TForm1::A1Click);
  const auto schedule = [this]() -> const qentro::IFeeSchedule& { return Schedule(); };
  new qentro::ui::ReportCommands(
      this, *session_, schedule,
      {ui->Report, ui->History, ui->ExportReport, ui->ExportHistory, ui->PrintReport, ui->Charts});
  session_->SetScheduleSource(schedule);
  new qentro::ui::EditMenu(ui->MainMenu1, ui->O1, *session_);
  new qentro::ui::ViewCommands(this, ui->O1, *session_, schedule, [this](int i) {
    ui->ListBox1->setCurrentIndex(holdings_->index(i));
    ListBox1DblClick();
  });
  auto* imports =
      new qentro::ui::ImportCommands(this, *session_, ui->F1, ui->ExportReport, ui->O1, schedule);
  imports->SetEditableSchedule([this]() -> FeeSchedule& { return Schedule(); });
  new qentro::ui::FeeRuleMenu(ui->O1, this, [this]() -> FeeSchedule& { return Schedule(); });
  priceLimitRule_ = new qentro::ui::PriceLimitRuleMenu(ui->O1, this);
  session_->SetRuleSource([this] { return Schedule().Rule(); });
  // The portfolios last opened or saved, after Select user.
  recentFiles_ = new qentro::ui::RecentFilesMenu(ui->F1, ui->Buy, *session_);

  // The window follows the session: the portfolio in force, its figures, its saved state.
  connect(session_, &PortfolioSession::PortfolioReplaced, this, &TForm1::PortfolioReplaced);
  connect(session_, &PortfolioSession::FiguresChanged, this, &TForm1::ShowFigures);
  connect(session_, &PortfolioSession::SavedStateChanged, this, &TForm1::UpdateCommands);

  // Every move of the selection, by mouse or keyboard, shows the holding; so does a click on the
  // selected line.
  connect(ui->ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::ListBox1SelectionChanged);
  connect(ui->ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
  // A double-click anywhere in the list sells the selected holding, also below the last line,
  // where the list has no item to report it for.
  ui->ListBox1->viewport()->installEventFilter(this);
  ui->KelNumEdit8->installEventFilter(this);
  // Enter presses the focused button, as on the desktop the program comes from.
  for (QPushButton* button : {ui->BitBtn3, ui->BitBtn1, ui->BitBtn5})
    qentro::EnterClicksButton(button);
  connect(ui->KelNumEdit8, &QLineEdit::textChanged, this, &TForm1::KelNumEdit8Change);
  connect(ui->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  // RadioButton1Click, RadioButton2Click, RadioButton3Click: the cash mode.
  const struct {
    QRadioButton* radio;
    QString caption;
    QString label;
  } modes[] = {
      {ui->RadioButton1, QStringLiteral("存入[&S]"), QStringLiteral("存入数量：")},
      {ui->RadioButton2, QStringLiteral("取出[&G]"), QStringLiteral("取出数量：")},
      {ui->RadioButton3, QStringLiteral("修正[&T]"), QStringLiteral("金额修正：")},
  };
  for (const auto& mode : modes) {
    connect(mode.radio, &QRadioButton::toggled, this,
            [this, caption = mode.caption, label = mode.label](bool on) {
              if (on) SetCashMode(caption, label);
            });
  }
  connect(ui->BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);

  // FormCreate: no user, only the commands that are always available.
  ShowPortfolioPanels(false);
  UpdateCommands();

  adjustSize();
  qentro::ui::CenterOnScreen(this);
}

TForm1::~TForm1() {
  // The list goes with the window, after the lines it shows.
  ui->ListBox1->setModel(nullptr);
}

void TForm1::SetFeeSettings(TFormCost* cost) {
  cost_ = cost;
  SetFeeSchedule(cost ? &cost->Schedule() : nullptr);
}

void TForm1::SetFeeSchedule(qentro::ui::FeeSchedule* schedule) {
  if (schedule_) disconnect(schedule_, nullptr, this, nullptr);
  schedule_ = schedule;
  session_->SetCostFile(schedule ? schedule->CostFile() : std::string());
  // A confirmed change of the fee settings revalues the portfolio at once.
  if (!schedule_) return;
  connect(schedule_, &FeeSchedule::Changed, this, &TForm1::UpdateSummary);
  // Another rule shows the selected holding's prices as it holds them (Changed revalues).
  connect(schedule_, &FeeSchedule::RuleChanged, this, &TForm1::ListBox1Click);
}

FeeSchedule& TForm1::Schedule() {
  if (!schedule_) SetFeeSchedule((defaultSchedule_ = std::make_unique<FeeSchedule>()).get());
  return *schedule_;
}

QAction* TForm1::CommandAction(const char* name) const {
  for (QAction* action :
       {ui->NewUser, ui->SelectUser, ui->Buy, ui->Save, ui->SaveAs, ui->CloseUser, ui->Exit,
        ui->FeeSettings, ui->Report, ui->History, ui->ExRights, ui->Help, ui->About,
        ui->ExportReport, ui->ExportHistory, ui->PrintReport, ui->Charts})
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

qentro::PriceLimitRule TForm1::ForecastRule() { return priceLimitRule_->Rule(); }

// --- state ---

int TForm1::SelectedIndex() const {
  const qentro::TStockList* portfolio = Portfolio();
  if (!portfolio) return -1;
  const QModelIndex current = ui->ListBox1->currentIndex();
  if (!current.isValid() || !ui->ListBox1->selectionModel()->isSelected(current)) return -1;
  const int row = current.row();
  return row < static_cast<int>(portfolio->Stocks.size()) ? row : -1;
}

const qentro::TStock* TForm1::SelectedHolding() const {
  const int i = SelectedIndex();
  return i < 0 ? nullptr : Portfolio()->Stocks[static_cast<std::size_t>(i)].get();
}

void TForm1::UpdateCommands() {
  const bool open = UserOpen();
  const bool holdings = open && !Portfolio()->Stocks.empty();
  const bool selected = open && SelectedHolding() != nullptr;
  ui->Save->setEnabled(SaveEnabled());
  for (QAction* action :
       {ui->SaveAs, ui->CloseUser, ui->History, ui->Buy, ui->ExportHistory, ui->Charts})
    action->setEnabled(open);
  // Exporting and printing the report go with the report, the sale log's export with the log.
  for (QAction* action : {ui->Report, ui->ExportReport, ui->PrintReport})
    action->setEnabled(holdings);
  ui->ExRights->setEnabled(selected);
  ui->BitBtn3->setEnabled(selected);
  ui->BitBtn1->setEnabled(selected);
  qentro::ui::SetBoxEnabled(ui->KelNumEdit8, selected);
}

// --- what happened ---

void TForm1::PortfolioReplaced(PortfolioSession::Replacement how) {
  // The list shows the portfolio's own holdings, so it must never be left reading another one
  // (or one already gone): whatever puts a portfolio in force, or takes it away, says so here,
  // and the list follows in the same step.
  const int selected = SelectedIndex();
  {
    const QScopedValueRollback quiet(listSelectionQuiet_, true);
    holdings_->Show(Portfolio());
  }
  if (how == PortfolioSession::Replacement::Restored) {
    // An operation undone or redone: the line selected stays selected while it names a holding.
    priceEditedByUser_ = false;
    ClearHoldingDetails();
    ui->ListBox1->setCurrentIndex(holdings_->index(selected));
  } else if (how == PortfolioSession::Replacement::Closed) {
    ClearPanels();
    setWindowTitle(kTitle);
  } else {
    ShowPortfolioPanels(true);
    setWindowTitle(windowTitle() + QLatin1Char('-') + Q(Portfolio()->UserName));
    // A portfolio from its file shows its cash and its valuation; a new user's panels stay empty
    // until the first deposit.
    if (how == PortfolioSession::Replacement::Opened) ShowFigures();
  }
  UpdateCommands();
}

void TForm1::HoldingBought(const qentro::PurchasePlan& plan) {
  if (!session_->Buy(plan)) return;
  if (!plan.merged) {
    // A new holding and its line, at the same index.
    holdings_->Appended();
  } else if (SelectedIndex() == plan.index) {
    // The details on show belong to the holding that took the purchase: show its new figures.
    ListBox1Click();
  }
  UpdateCommands();
}

void TForm1::HoldingSold(const qentro::SalePlan& plan) {
  if (!session_->Sell(plan)) return;
  if (plan.holdingRemoved) {
    // The holding and its list line go at the same index, so the two stay aligned.
    RemoveHoldingLine(plan.index);
    ClearHoldingDetails();
  } else {
    ShowQuantityDetail(plan.remainingShares);
    // Through the price edit's own change handling, as though the price had been shown anew.
    SetCurrentPriceText(QString::fromLatin1(plan.priceText));
  }
  UpdateCommands();
}

void TForm1::HoldingEdited(const qentro::HoldingEdit& edit) {
  const int i = SelectedIndex();
  if (i < 0 || !session_->EditHolding(i, edit)) return;
  holdings_->Renamed(i);
  ListBox1Click();
}

void TForm1::ExRightsBooked(const qentro::ExRightsPlan& plan) {
  const int i = SelectedIndex();
  if (i < 0 || !session_->BookExRights(i, plan)) return;
  // Shows the new price as the rule does, which the price edit's change handling takes back.
  ListBox1Click();
}

// --- panels and list ---

void TForm1::ShowFigures() {
  ShowCashPanels();
  UpdateSummary();
}

void TForm1::UpdateSummary() {
  const qentro::TStockList* portfolio = Portfolio();
  if (!portfolio) return;
  // The rates are only the valuation's scratch: each holding selects its own type's.
  qentro::FeeRates rates;
  const auto summary = qentro::ComputeSummary(*portfolio, rates, Schedule(), session_->Rule());
  if (!summary) return;
  const QColor& colour = summary->atLoss ? kLossColour : kProfitColour;
  for (QLabel* panel : {ui->Panel4, ui->Panel13, ui->Panel7}) SetTextColour(panel, colour);
  ui->Panel4->setText(Q(summary->marketValue));
  ui->Panel13->setText(Q(summary->profitLoss));
  ui->Panel7->setText(Q(summary->ratio));
}

void TForm1::ShowCashPanels() {
  const qentro::TStockList* portfolio = Portfolio();
  if (!portfolio) return;
  ui->Panel3->setText(qentro::ui::MoneyText(portfolio->Invested));
  ui->Panel6->setText(qentro::ui::MoneyText(portfolio->Available));
}

void TForm1::ShowPortfolioPanels(bool shown) {
  // The detail panel stays hidden until a user is open; its buttons get their pictures when it is
  // first shown.
  if (shown && !detailPictures_) {
    ui->BitBtn3->setIcon(qentro::ui::Picture(QStringLiteral("forecast")));
    ui->BitBtn1->setIcon(qentro::ui::Picture(QStringLiteral("edit")));
    ui->BitBtn5->setIcon(qentro::ui::Picture(QStringLiteral("cash")));
    detailPictures_ = true;
  }
  ui->ListBox1->setVisible(shown);
  ui->Panel2->setVisible(shown);
}

void TForm1::ClearPanels() {
  ui->ListBox1->hide();
  for (ValueLabel* panel : {ui->Panel3, ui->Panel6, ui->Panel7, ui->Panel8, ui->Panel9, ui->Panel10,
                            ui->Panel11, ui->Panel12, ui->Panel5, ui->Panel13, ui->Panel4})
    panel->clear();
  ui->Panel2->hide();
  SetCurrentPriceText(QString());
  ui->RadioButton1->setChecked(true);
  SetCashMode(QStringLiteral("存入[&S]"), QStringLiteral("存入数量："));
}

void TForm1::RemoveHoldingLine(int index) {
  if (index < 0 || index >= holdings_->rowCount()) return;
  // Taking away the current line makes Qt select a neighbour, numbered as before the removal
  // while Stocks is already shorter: it would show, and round the price of, another holding.
  // Without a current line nothing moves, and no selection handling runs on the way.
  const QScopedValueRollback quiet(listSelectionQuiet_, true);
  ui->ListBox1->selectionModel()->clear();
  holdings_->Removed(index);
}

void TForm1::ListBox1SelectionChanged() {
  if (listSelectionQuiet_) return;
  QItemSelectionModel* selection = ui->ListBox1->selectionModel();
  if (!selection->hasSelection()) {
    // A list box's selection moves but cannot be taken away (Ctrl+click, Ctrl+Space, a click
    // below the lines): the holding shown stays the selected one.
    const QModelIndex current = ui->ListBox1->currentIndex();
    if (current.isValid()) {
      const QScopedValueRollback quiet(listSelectionQuiet_, true);
      selection->select(current, QItemSelectionModel::Select);
    }
    return;
  }
  ListBox1Click();
}

void TForm1::ListBox1Click() {
  const qentro::TStock* stock = SelectedHolding();
  if (!stock) return;
  ui->Panel8->setText(Q(stock->Name));
  ui->Panel9->setText(Q(stock->Code));
  ui->Panel10->setText(Q(qentro::SecurityTypeName(stock->TypeIndex)));
  const auto price = [&](long double p) {
    return Q(qentro::PriceText(session_->Rule(), stock->TypeIndex, p));
  };
  ui->Panel11->setText(price(stock->BuyPrice) + QStringLiteral("元"));
  ShowQuantityDetail(stock->Quantity);
  ui->Panel5->setText(Q(stock->BuyDate));

  // The price edit, the Forecast and Change buttons and the ex-rights calculator.
  UpdateCommands();
  priceEditedByUser_ = false;
  SetCurrentPriceText(price(stock->CurrentPrice));
}

void TForm1::ShowQuantityDetail(int quantity) {
  ui->Panel12->setText(QString::fromLatin1(qentro::IntText(quantity)) + QStringLiteral("股"));
}

void TForm1::ClearHoldingDetails() {
  for (ValueLabel* panel :
       {ui->Panel8, ui->Panel9, ui->Panel10, ui->Panel11, ui->Panel12, ui->Panel5})
    panel->clear();
  SetCurrentPriceText(QString());
}

void TForm1::SetCurrentPriceText(const QString& text) {
  // The same text is no change and runs no change handling.
  if (ui->KelNumEdit8->text() != text) ui->KelNumEdit8->setText(text);
}

// --- user commands ---

void TForm1::N1Click() {
  // The notice asks for a deposit, and a new user is always in the deposit mode: the cursor
  // waits where the amount is typed.
  if (session_->NewUser()) ui->KelNumEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The window stays until the changes are saved or given up: whatever goes wrong on the way
  // leaves it open, with the portfolio.
  event->ignore();
  if (session_->Finish()) event->accept();
}

void TForm1::C1Click() {
  if (cost_) platform::ShowModal(*cost_);
}

void TForm1::SpeedButton4Click() { platform::ShowHelp(this); }

void TForm1::SpeedButton9Click() {
  const qentro::TStock* holding = SelectedHolding();
  if (!holding) return;
  TCalculate calculator(this, *holding, Portfolio()->Available, Schedule(), session_->Rule());
  if (platform::ShowModal(calculator) == QDialog::Accepted && calculator.Result())
    ExRightsBooked(*calculator.Result());
}

void TForm1::SpeedButton10Click() {
  if (!Portfolio()) return;
  TBuyForm dialog(this, *Portfolio(), Schedule(), session_->Rule());
  if (platform::ShowModal(dialog) == QDialog::Accepted) HoldingBought(dialog.Result());
}

void TForm1::A1Click() {
  TAboutBox about(this);
  platform::ShowModal(about);
}

// --- the detail panel ---

void TForm1::ListBox1DblClick() {
  // The sell dialog acts on the selection; without one there is nothing to sell.
  const int i = SelectedIndex();
  if (i < 0) return;
  TSellForm dialog(this, *Portfolio(), i, Schedule(), session_->Rule());
  if (platform::ShowModal(dialog) == QDialog::Accepted) HoldingSold(dialog.Result());
}

void TForm1::BitBtn3Click() {
  const qentro::TStock* holding = SelectedHolding();
  if (!holding) return;
  TForeCast forecast(this, *holding, ForecastRule(), session_->Rule());
  platform::ShowModal(forecast);
}

void TForm1::BitBtn1Click() {
  const qentro::TStock* holding = SelectedHolding();
  if (!holding) return;
  TChange dialog(this, *holding);
  if (platform::ShowModal(dialog) == QDialog::Accepted) HoldingEdited(dialog.Result());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->KelNumEdit8 && event->type() == QEvent::FocusIn &&
      UserGaveFocus(static_cast<QFocusEvent*>(event)->reason()))
    KelNumEdit8Enter();
  if (watched == ui->ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      !listHandlingDoubleClick_) {
    // The list takes the click first, as a list box would (on a line it selects that line), then
    // the selected holding is sold.
    {
      const QScopedValueRollback handling(listHandlingDoubleClick_, true);
      QCoreApplication::sendEvent(watched, event);
    }
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ListBox1DblClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::KelNumEdit8Enter() { priceEditedByUser_ = true; }

void TForm1::KelNumEdit8Change() {
  if (!UserOpen()) return;
  if (priceEditedByUser_) session_->MarkUnsaved();
  const QString text = ui->KelNumEdit8->text();
  const qentro::ui::ValueBox price = qentro::ui::ReadPriceBox(session_->Rule(), text);
  const int i = SelectedIndex();
  if (price.status == qentro::ui::BoxStatus::Number && i >= 0) {
    // The summary follows the new figure.
    session_->SetCurrentPrice(i, price.value);
    return;
  }
  if (price.status == qentro::ui::BoxStatus::NoNumber)
    platform::Warning(this, qentro::ui::NoNumberWarning(QStringLiteral("当前价格"), text,
                                                        qentro::ui::NumberTail::Number));
  UpdateSummary();
}

void TForm1::SetCashMode(const QString& caption, const QString& label) {
  ui->BitBtn5->setText(caption);
  ui->Label6->setText(label);
}

void TForm1::BitBtn5Click() {
  if (!UserOpen()) return;
  const QString text = ui->KelNumEdit1->text();
  const qentro::ui::ValueBox amount = qentro::ui::ReadAmountBox(session_->Rule(), text);
  if (amount.status == qentro::ui::BoxStatus::Empty) {
    platform::Warning(this, QStringLiteral("请输入") + ui->Label6->text());
    return;
  }
  if (amount.status == qentro::ui::BoxStatus::NoNumber) {
    platform::Warning(this, qentro::ui::NoNumberWarning(ui->Label6->text(), text,
                                                        qentro::ui::NumberTail::Number));
    return;
  }
  const qentro::CashOperation operation =
      ui->RadioButton1->isChecked()   ? qentro::CashOperation::Deposit
      : ui->RadioButton2->isChecked() ? qentro::CashOperation::Withdraw
                                      : qentro::CashOperation::Correct;
  switch (session_->ChangeCash(operation, amount.value)) {
    case qentro::CashResult::NegativeAmount:
      platform::Warning(this, QStringLiteral("数字必须大于或等于0！"));
      return;
    case qentro::CashResult::NotEnoughCash:
      // The refusal changes no figure, yet the panels, Save and the summary follow as usual.
      platform::Warning(this, QStringLiteral("资金不够！"));
      session_->MarkUnsaved();
      ShowFigures();
      break;
    case qentro::CashResult::Done:
      // The session's change brought the panels and the summary with it.
      break;
  }
  ui->KelNumEdit1->clear();
}
