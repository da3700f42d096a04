#include "ui/Main.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "core/cash.h"
#include "core/csv.h"
#include "core/numtext.h"
#include "core/report.h"
#include "core/valuation.h"
#include "platform/file_dialog.h"
#include "platform/help.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/print.h"
#include "platform/text.h"
#include "storage/errors.h"
#include "storage/fee_settings_file.h"
#include "storage/file_io.h"
#include "storage/history_log.h"
#include "storage/save_as.h"
#include "storage/user_file.h"
#include "ui/Buy.h"
#include "ui/ChangeForm.h"
#include "ui/Charts.h"
#include "ui/History.h"
#include "ui/Password.h"
#include "ui/ReportForm.h"
#include "ui/about.h"
#include "ui/busy_cursor.h"
#include "ui/calcu.h"
#include "ui/cost.h"
#include "ui/export.h"
#include "ui/extras.h"
#include "ui/file_error.h"
#include "ui/file_guard.h"
#include "ui/forecastForm.h"
#include "ui/holdings_model.h"
#include "ui/pictures.h"
#include "ui/price_limit_rule.h"
#include "ui/recent_files.h"
#include "ui/sell.h"
#include "ui/uniform_rows.h"
#include "ui/user.h"
#include "ui/value_label.h"
#include "ui/window_look.h"
#include "ui_Main.h"

namespace {

const QString kTitle = QStringLiteral("Qentro 1.5");
const QColor kProfitColour(255, 0, 0);
const QColor kLossColour(0, 128, 0);
const QColor kBlue(0, 0, 255);

namespace platform = qentro::platform;

// Model text is code page 936; paths are in the file system's own encoding.
QString Q(const std::string& gbk) { return platform::ToQString(gbk); }
std::string G(const QString& text) { return platform::FromQString(text); }
QString PathText(const std::string& path) { return platform::PathToQString(path); }
std::string SystemPath(const QString& path) { return platform::PathFromQString(path); }

void Warn(QWidget* owner, const QString& text) { platform::Warning(owner, text); }

// The focus reasons that mean the user went into a control: not the window coming back to the
// front, nor a menu or a popup handing the focus back.
bool UserGaveFocus(Qt::FocusReason reason) {
  switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      return true;
    default:
      return false;
  }
}

QString Money(float value) {
  return QString::fromLatin1(qentro::Fixed2(value)) + QStringLiteral("元");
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
      holdings_(std::make_unique<HoldingsModel>()) {
  // The font comes before the controls, which then take it as they are made instead of laying
  // out their text once more in it.
  const QFont font = qentro::ui::SystemFont(12);
  setFont(font);
  ui->setupUi(this);
  // Alt+F belongs to the menu "文件[&F]": as the button's accelerator too it would take two
  // presses to open the menu, the first only moving the focus to the button. The caption keeps
  // its [&F].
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
  {
    QFont bold = font;
    bold.setBold(true);
    ui->ListBox1->setFont(bold);
    QPalette palette = ui->ListBox1->palette();
    palette.setColor(QPalette::Text, QColor(0, 128, 0));
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    ui->ListBox1->setPalette(palette);
    // The lines come from the portfolio; one size for all, that of the widest name, so that no
    // line is measured by itself.
    ui->ListBox1->setModel(holdings_.get());
    ui->ListBox1->setItemDelegate(new UniformRowsDelegate(
        ui->ListBox1, [model = holdings_.get()] { return model->WidestRow(); }));
  }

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

  connect(ui->NewUser, &QAction::triggered, this, &TForm1::N1Click);
  connect(ui->SelectUser, &QAction::triggered, this, &TForm1::SpeedButton7Click);
  connect(ui->Buy, &QAction::triggered, this, &TForm1::SpeedButton10Click);
  connect(ui->Save, &QAction::triggered, this, [this] { SpeedButton2Click(); });
  connect(ui->SaveAs, &QAction::triggered, this, [this] { SaveAsClick(); });
  connect(ui->CloseUser, &QAction::triggered, this, &TForm1::SpeedButton6Click);
  connect(ui->Exit, &QAction::triggered, this, &TForm1::N3Click);
  connect(ui->FeeSettings, &QAction::triggered, this, &TForm1::C1Click);
  connect(ui->Report, &QAction::triggered, this, &TForm1::SpeedButton8Click);
  connect(ui->History, &QAction::triggered, this, &TForm1::SpeedButton11Click);
  connect(ui->ExRights, &QAction::triggered, this, &TForm1::SpeedButton9Click);
  connect(ui->Help, &QAction::triggered, this, &TForm1::SpeedButton4Click);
  connect(ui->About, &QAction::triggered, this, &TForm1::A1Click);
  connect(ui->ExportReport, &QAction::triggered, this, &TForm1::ExportReportClick);
  connect(ui->ExportHistory, &QAction::triggered, this, &TForm1::ExportHistoryClick);
  connect(ui->PrintReport, &QAction::triggered, this, &TForm1::PrintReportClick);
  connect(ui->Charts, &QAction::triggered, this, &TForm1::ChartsClick);

  AddPriceLimitRuleMenu();

  // The portfolios last opened or saved, after Select user. Read afresh whenever the File menu
  // opens, so that it also shows what another run of the program added.
  recentMenu_ = new QMenu(QStringLiteral("最近打开[&R]"), ui->F1);
  recentMenu_->setToolTipsVisible(true);
  ui->F1->insertMenu(ui->Buy, recentMenu_);
  connect(ui->F1, &QMenu::aboutToShow, this, &TForm1::RefreshRecentMenu);
  RefreshRecentMenu();

  // Every move of the selection, by mouse or keyboard, shows the holding; so does a click on the
  // selected line.
  connect(ui->ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::ListBox1SelectionChanged);
  connect(ui->ListBox1, &QListView::clicked, this, [this] { ListBox1Click(); });
  // A double-click anywhere in the list sells the selected holding, also below the last line,
  // where the list has no item to report it for.
  ui->ListBox1->viewport()->installEventFilter(this);
  ui->KelNumEdit8->installEventFilter(this);
  for (QPushButton* button : {ui->BitBtn3, ui->BitBtn1, ui->BitBtn5})
    button->installEventFilter(this);
  connect(ui->KelNumEdit8, &QLineEdit::textChanged, this, &TForm1::KelNumEdit8Change);
  connect(ui->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(ui->RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(ui->RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton2Click();
  });
  connect(ui->RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton3Click();
  });
  connect(ui->BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);

  // FormCreate: no user, only the commands that are always available.
  currentFile_.clear();
  userOpen_ = false;
  ShowPortfolioPanels(false);
  UpdateCommands();

  adjustSize();
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

TForm1::~TForm1() {
  // The list goes with the window, after the lines it shows.
  ui->ListBox1->setModel(nullptr);
}

void TForm1::SetFeeSettings(TFormCost* cost) {
  cost_ = cost;
  schedule_ = cost;
}

void TForm1::SetFeeSchedule(const qentro::IFeeSchedule* schedule) { schedule_ = schedule; }

const qentro::IFeeSchedule& TForm1::Schedule() {
  if (schedule_) return *schedule_;
  if (!defaultSchedule_) defaultSchedule_ = std::make_unique<qentro::FeeScheduleTable>();
  return *defaultSchedule_;
}

QAction* TForm1::CommandAction(const char* name) const {
  for (QAction* action :
       {ui->NewUser, ui->SelectUser, ui->Buy, ui->Save, ui->SaveAs, ui->CloseUser, ui->Exit,
        ui->FeeSettings, ui->Report, ui->History, ui->ExRights, ui->Help, ui->About,
        ui->ExportReport, ui->ExportHistory, ui->PrintReport, ui->Charts}) {
    if (action->objectName() == QLatin1String(name)) return action;
  }
  return nullptr;
}

void TForm1::AddPriceLimitRuleMenu() {
  // At the end of the Options menu, after whatever the form puts there.
  ui->O1->addSeparator();
  QMenu* rules = ui->O1->addMenu(QStringLiteral("涨跌停规则[&L]"));
  rules->setObjectName(QStringLiteral("PriceLimitRules"));
  auto* group = new QActionGroup(rules);
  classicRule_ = group->addAction(QStringLiteral("传统规则[&C]"));
  classicRule_->setObjectName(QStringLiteral("ClassicRule"));
  byBoardRule_ = group->addAction(QStringLiteral("现行规则（按板块）[&B]"));
  byBoardRule_->setObjectName(QStringLiteral("ByBoardRule"));
  for (QAction* rule : group->actions()) {
    rule->setCheckable(true);
    rules->addAction(rule);
  }
  connect(classicRule_, &QAction::triggered, this, &TForm1::ClassicRuleClick);
  connect(byBoardRule_, &QAction::triggered, this, &TForm1::ByBoardRuleClick);
  // The check marks show only in the submenu: the kept rule is read when it first opens.
  connect(rules, &QMenu::aboutToShow, this, [this] { ForecastRule(); });
}

qentro::PriceLimitRule TForm1::ForecastRule() {
  if (!forecastRule_) {
    forecastRule_ = qentro::ui::LoadPriceLimitRule();
    (*forecastRule_ == qentro::PriceLimitRule::ByBoard ? byBoardRule_ : classicRule_)
        ->setChecked(true);
  }
  return *forecastRule_;
}

void TForm1::ChooseForecastRule(qentro::PriceLimitRule rule) {
  // Read first, so that choosing the rule already kept writes nothing.
  const bool changed = ForecastRule() != rule;
  forecastRule_ = rule;
  (rule == qentro::PriceLimitRule::ByBoard ? byBoardRule_ : classicRule_)->setChecked(true);
  if (!changed) return;
  // A choice that cannot be kept still holds for this run.
  try {
    qentro::ui::SavePriceLimitRule(rule);
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(this, error);
  }
}

void TForm1::ClassicRuleClick() { ChooseForecastRule(qentro::PriceLimitRule::Classic); }

void TForm1::ByBoardRuleClick() { ChooseForecastRule(qentro::PriceLimitRule::ByBoard); }

// --- state ---

int TForm1::SelectedIndex() const {
  if (!portfolio_) return -1;
  const QModelIndex current = ui->ListBox1->currentIndex();
  if (!current.isValid() || !ui->ListBox1->selectionModel()->isSelected(current)) return -1;
  const int row = current.row();
  return row < static_cast<int>(portfolio_->Stocks.size()) ? row : -1;
}

const qentro::TStock* TForm1::SelectedHolding() const {
  const int i = SelectedIndex();
  return i < 0 ? nullptr : portfolio_->Stocks[i].get();
}

void TForm1::MarkUnsaved() {
  unsaved_ = true;
  UpdateCommands();
}

void TForm1::UpdateCommands() {
  const bool open = userOpen_ && portfolio_;
  const bool holdings = open && !portfolio_->Stocks.empty();
  const bool selected = open && SelectedHolding() != nullptr;
  ui->Save->setEnabled(unsaved_);
  for (QAction* action :
       {ui->SaveAs, ui->CloseUser, ui->History, ui->Buy, ui->ExportHistory, ui->Charts})
    action->setEnabled(open);
  // Exporting and printing the report go with the report, the sale log's export with the log.
  for (QAction* action : {ui->Report, ui->ExportReport, ui->PrintReport})
    action->setEnabled(holdings);
  ui->ExRights->setEnabled(selected);
  ui->BitBtn3->setEnabled(selected);
  ui->BitBtn1->setEnabled(selected);
  SetPriceEditActive(selected);
}

// --- what happened ---

void TForm1::InstallPortfolio(std::unique_ptr<qentro::TStockList> portfolio) {
  // The list shows the portfolio's own holdings, so it must never be left reading another one
  // (or one already gone): whatever puts a portfolio in force, or takes it away, comes through
  // here, and the list follows in the same step.
  {
    const QScopedValueRollback quiet(listSelectionQuiet_, true);
    holdings_->Show(portfolio.get());
  }
  portfolio_ = std::move(portfolio);
}

void TForm1::NewPortfolio(std::unique_ptr<qentro::TStockList> portfolio) {
  if (!portfolio) return;
  if (userOpen_) CloseUser();
  ShowPortfolioPanels(true);
  InstallPortfolio(std::move(portfolio));
  currentFile_.clear();
  setWindowTitle(windowTitle() + QLatin1Char('-') + Q(portfolio_->UserName));
  userOpen_ = true;
  // Not on disk yet: the first Save asks for a file name.
  unsaved_ = true;
  UpdateCommands();
}

void TForm1::OpenPortfolio(std::unique_ptr<qentro::TStockList> portfolio, const std::string& file) {
  if (!portfolio) return;
  if (userOpen_) CloseUser();
  InstallPortfolio(std::move(portfolio));
  currentFile_ = file;
  ShowPortfolioPanels(true);
  ShowCashPanels();
  setWindowTitle(windowTitle() + QLatin1Char('-') + Q(portfolio_->UserName));
  userOpen_ = true;
  unsaved_ = false;
  UpdateCommands();
  UpdateSummary();
  if (!currentFile_.empty()) {
    qentro::ui::AddRecentFile(currentFile_);
    RefreshRecentMenu();
  }
}

void TForm1::HoldingBought(const qentro::PurchasePlan& plan) {
  if (!portfolio_ || !qentro::ApplyPurchase(*portfolio_, plan)) return;
  ShowAvailable();
  if (!plan.merged) {
    // A new holding and its line, at the same index.
    holdings_->Appended();
  } else if (SelectedIndex() == plan.index) {
    // The details on show belong to the holding that took the purchase: show its new figures.
    ListBox1Click();
  }
  MarkUnsaved();
  UpdateSummary();
}

void TForm1::HoldingSold(const qentro::SalePlan& plan) {
  if (!portfolio_ || !qentro::ApplySale(*portfolio_, plan)) return;
  ShowAvailable();
  if (plan.holdingRemoved) {
    // The holding and its list line go at the same index, so the two stay aligned.
    RemoveHoldingLine(plan.index);
    ClearHoldingDetails();
  } else {
    ShowQuantityDetail(plan.remainingShares);
    // Through the price edit's own change handling, as though the price had been shown anew.
    SetCurrentPriceText(QString::fromLatin1(plan.priceText));
  }
  MarkUnsaved();
  UpdateSummary();
}

void TForm1::HoldingEdited(const qentro::HoldingEdit& edit) {
  const int i = SelectedIndex();
  if (i < 0) return;
  qentro::EditHolding(*portfolio_->Stocks[i], edit);
  holdings_->Renamed(i);
  ListBox1Click();
  MarkUnsaved();
}

void TForm1::ExRightsBooked(const qentro::ExRightsPlan& plan) {
  const int i = SelectedIndex();
  if (i < 0 || !qentro::ApplyExRights(*portfolio_, *portfolio_->Stocks[i], plan)) return;
  MarkUnsaved();
  // Shows the new price with two decimals, which the price edit's change handling takes back.
  ListBox1Click();
  ShowAvailable();
  UpdateSummary();
}

void TForm1::CashChanged() {
  ShowCashPanels();
  MarkUnsaved();
  UpdateSummary();
  ui->KelNumEdit1->clear();
}

// --- panels and list ---

void TForm1::UpdateSummary() {
  if (!portfolio_) return;
  const auto summary = qentro::ComputeSummary(*portfolio_, currentRates_, Schedule());
  if (!summary) return;
  const QColor& colour = summary->atLoss ? kLossColour : kProfitColour;
  for (QLabel* panel : {ui->Panel4, ui->Panel13, ui->Panel7}) SetTextColour(panel, colour);
  ui->Panel4->setText(Q(summary->marketValue));
  ui->Panel13->setText(Q(summary->profitLoss));
  ui->Panel7->setText(Q(summary->ratio));
}

void TForm1::ShowCashPanels() {
  if (!portfolio_) return;
  ui->Panel3->setText(Money(portfolio_->Invested));
  ShowAvailable();
}

void TForm1::ShowAvailable() {
  if (portfolio_) ui->Panel6->setText(Money(portfolio_->Available));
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
  ui->Panel11->setText(Money(stock->BuyPrice));
  ShowQuantityDetail(stock->Quantity);
  ui->Panel5->setText(Q(stock->BuyDate));

  // The price edit, the Forecast and Change buttons and the ex-rights calculator.
  UpdateCommands();
  priceEditedByUser_ = false;
  SetCurrentPriceText(QString::fromLatin1(qentro::Fixed2(stock->CurrentPrice)));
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

void TForm1::SetPriceEditActive(bool on) {
  ui->KelNumEdit8->setEnabled(on);
  QPalette palette = ui->KelNumEdit8->palette();
  const QPalette standard = style()->standardPalette();
  palette.setColor(QPalette::Base,
                   on ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
  ui->KelNumEdit8->setPalette(palette);
}

// --- user commands ---

bool TForm1::AskBeforeDiscarding() {
  if (!SaveEnabled()) return true;
  switch (platform::Question(this, QStringLiteral("是否保存对用户数据的修改？"),
                             platform::MessageButtons::YesNoCancel)) {
    case platform::Answer::Yes:
      // A cancelled file name goes on as No; only a failed save stops the command.
      return SaveUser() != SaveOutcome::Failed;
    case platform::Answer::No:
      return true;
    default:
      return false;
  }
}

void TForm1::N1Click() {
  if (!AskBeforeDiscarding()) return;
  if (userOpen_) CloseUser();
  TForm2 dialog(this);
  if (platform::ShowModal(dialog) != QDialog::Accepted) return;
  std::unique_ptr<qentro::TStockList> made = dialog.TakeResult();
  if (!made) return;
  NewPortfolio(std::move(made));
  platform::Information(this, QStringLiteral("请在购买股票之前先存入资金！"));
  // The notice asks for a deposit, and a new user is always in the deposit mode: the cursor
  // waits where the amount is typed.
  ui->KelNumEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SpeedButton7Click() {
  if (!AskBeforeDiscarding()) return;
  if (userOpen_) CloseUser();

  const std::optional<QString> chosen = platform::ChooseOpenFile(this);
  if (!chosen) return;
  OpenChosenFile(*chosen);
}

void TForm1::OpenGivenFile(const std::string& file) {
  if (!AskBeforeDiscarding()) return;
  if (userOpen_) CloseUser();
  // Looked up by its bytes: a name that is no valid text has no QString that names it.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    Warn(this, QStringLiteral("文件") + PathText(file) + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(file);
}

void TForm1::OpenChosenFile(const QString& chosen) {
  if (!QFileInfo::exists(chosen)) {
    Warn(this, QStringLiteral("文件") + chosen + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(SystemPath(chosen));
}

void TForm1::OpenRecentFile(const std::string& file) {
  if (!AskBeforeDiscarding()) return;
  if (userOpen_) CloseUser();

  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    // Gone from the list before the warning, so that whatever the warning meets, the list no
    // longer offers it.
    qentro::ui::RemoveRecentFile(file);
    RefreshRecentMenu();
    Warn(this, QStringLiteral("文件") + PathText(file) + QStringLiteral("不存在！"));
    return;
  }
  OpenUserFile(file);
}

void TForm1::OpenUserFile(const std::string& file) {
  // Read and checked aside: the portfolio becomes the window's only once its password is given,
  // and whatever stops the opening on the way leaves no half-read user behind.
  auto portfolio = std::make_unique<qentro::TStockList>();
  bool loaded = false;
  try {
    {
      const qentro::ui::BusyCursor busy;
      qentro::CompleteInterruptedSave(file);
      loaded = qentro::LoadFromFile(*portfolio, file);
    }
    if (!loaded) Warn(this, QStringLiteral("文件") + PathText(file) + QStringLiteral("无效！"));
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(this, error);
  }
  if (!loaded) return;

  TPassWordForm prompt(this, portfolio->PasswordVerifier);
  if (platform::ShowModal(prompt) != QDialog::Accepted) return;
  const qentro::ui::BusyCursor busy;
  OpenPortfolio(std::move(portfolio), file);
}

void TForm1::RefreshRecentMenu() {
  // Taken out and deleted later, not at once: the item being chosen may be the one whose
  // handling refreshes the list.
  for (QAction* action : recentMenu_->actions()) {
    recentMenu_->removeAction(action);
    action->deleteLater();
  }
  const std::vector<std::string> files = qentro::ui::RecentFiles();
  int number = 0;
  for (const std::string& file : files) {
    const QString path = PathText(file);
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = recentMenu_->addAction(QLatin1Char('&') + QString::number(++number) +
                                           QLatin1Char(' ') + name);
    item->setToolTip(QDir::toNativeSeparators(path));
    item->setStatusTip(item->toolTip());
    connect(item, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  if (!files.empty()) {
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(QStringLiteral("清除列表[&C]"));
    connect(clear, &QAction::triggered, this, [this] {
      qentro::ui::ClearRecentFiles();
      RefreshRecentMenu();
    });
  }
  recentMenu_->menuAction()->setEnabled(!files.empty());
}

TForm1::SaveOutcome TForm1::SaveUser() { return Reporting(&TForm1::SaveUserOrThrow); }

TForm1::SaveOutcome TForm1::SaveUserAs() { return Reporting(&TForm1::SaveUserAsOrThrow); }

TForm1::SaveOutcome TForm1::Reporting(SaveOutcome (TForm1::*save)()) {
  // Whatever stops a save is reported here, so that the command that asked for it (closing the
  // window, dropping the user) stops too instead of going on to lose the changes.
  try {
    return (this->*save)();
  } catch (const qentro::FileError& error) {
    qentro::ui::ReportFileError(this, error);
  } catch (const std::bad_alloc&) {
    platform::Error(this, QStringLiteral("无法保存用户数据：内存不足"));
  } catch (const std::exception& error) {
    platform::Error(this, QStringLiteral("无法保存用户数据：") + platform::ErrorText(error));
  } catch (...) {
    platform::Error(this, QStringLiteral("无法保存用户数据：未知错误"));
  }
  return SaveOutcome::Failed;
}

bool TForm1::Savable() {
  // A portfolio its file could not give back is not saved at all: neither the history file nor
  // the user file changes, and nothing is asked first.
  try {
    qentro::CheckSavable(*portfolio_);
    return true;
  } catch (const qentro::UnsavableDataError&) {
    Warn(this, QStringLiteral("数据无效，无法保存！"));
    return false;
  }
}

TForm1::SaveOutcome TForm1::SaveUserOrThrow() {
  if (!portfolio_ || !Savable()) return SaveOutcome::Failed;
  if (currentFile_.empty()) {
    // A name that cannot be saved under is refused before the chooser asks about replacing it.
    bool refused = false;
    const std::optional<QString> chosen =
        platform::ChooseSaveFile(this, {}, [this, &refused](const QString& path) {
          refused = qentro::ui::RefusedAsPortfolioName(this, path, DataFiles());
          return !refused;
        });
    if (!chosen) return refused ? SaveOutcome::Failed : SaveOutcome::Cancelled;
    currentFile_ = SystemPath(*chosen);
  }
  return WriteCurrentFile();
}

TForm1::SaveOutcome TForm1::WriteCurrentFile() {
  if (qentro::ui::RefusedAsItsOwnLog(this, currentFile_)) return SaveOutcome::Failed;
  {
    const qentro::ui::BusyCursor busy;
    // Sale records and user file as one: if either cannot be written both keep their old content
    // and the records stay pending for the next try.
    qentro::SavePortfolio(*portfolio_, currentFile_);
  }
  return SaveDone();
}

TForm1::SaveOutcome TForm1::SaveUserAsOrThrow() {
  if (!portfolio_ || !Savable()) return SaveOutcome::Failed;
  // The sale log moves with the portfolio, so replacing a file replaces its log too; the
  // current file keeps its own log, which a plain save only adds to.
  bool refused = false;
  const std::optional<QString> chosen = platform::ChooseSaveFile(
      this,
      [this](const QString& path) {
        return IsCurrentFile(path) ? QString() : PathText(qentro::LogPathFor(SystemPath(path)));
      },
      [this, &refused](const QString& path) {
        refused =
            !IsCurrentFile(path) && qentro::ui::RefusedAsPortfolioName(this, path, DataFiles());
        return !refused;
      });
  if (!chosen) return refused ? SaveOutcome::Failed : SaveOutcome::Cancelled;
  if (IsCurrentFile(*chosen)) return WriteCurrentFile();
  // The new name becomes the current file only once both its files are written: a failure
  // leaves the portfolio where it was, its records pending. A save that failed after it was
  // committed is the new name's, which its next save completes.
  const std::string file = SystemPath(*chosen);
  try {
    const qentro::ui::BusyCursor busy;
    qentro::SaveAs(*portfolio_, currentFile_, file);
  } catch (const qentro::UnfinishedReplacementError&) {
    currentFile_ = file;
    throw;
  }
  currentFile_ = file;
  return SaveDone();
}

TForm1::SaveOutcome TForm1::SaveDone() {
  unsaved_ = false;
  UpdateCommands();
  qentro::ui::AddRecentFile(currentFile_);
  RefreshRecentMenu();
  return SaveOutcome::Saved;
}

bool TForm1::IsCurrentFile(const QString& path) const {
  if (currentFile_.empty()) return false;
  return SystemPath(path) == currentFile_ ||
         qentro::WrittenFile(SystemPath(path)) == qentro::WrittenFile(currentFile_);
}

bool TForm1::SpeedButton2Click() { return SaveUser() == SaveOutcome::Saved; }

bool TForm1::SaveAsClick() { return SaveUserAs() == SaveOutcome::Saved; }

void TForm1::SpeedButton6Click() {
  if (!AskBeforeDiscarding()) return;
  CloseUser();
}

void TForm1::N3Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  // The window stays until the changes are saved or given up: whatever goes wrong on the way
  // leaves it open, with the portfolio.
  event->ignore();
  if (SaveEnabled() &&
      platform::Question(this, QStringLiteral("是否保存对用户数据的修改？")) ==
          platform::Answer::Yes &&
      SaveUser() == SaveOutcome::Failed)
    return;
  if (userOpen_) CloseUser();
  event->accept();
}

void TForm1::C1Click() {
  if (cost_) platform::ShowModal(*cost_);
}

void TForm1::SpeedButton4Click() { platform::ShowHelp(this); }

void TForm1::SpeedButton11Click() {
  std::string history = qentro::LogPathFor(currentFile_);
  if (!QFileInfo::exists(PathText(history))) history.clear();
  THistoryForm viewer(this, history);
  platform::ShowModal(viewer);
}

void TForm1::SpeedButton8Click() {
  if (!portfolio_) return;
  std::unique_ptr<TReport> report;
  {
    // Over a large portfolio, finding the widest row takes a moment.
    const qentro::ui::BusyCursor busy;
    report = std::make_unique<TReport>(this, *portfolio_, Schedule());
  }
  platform::ShowModal(*report);
}

void TForm1::SpeedButton9Click() {
  const qentro::TStock* holding = SelectedHolding();
  if (!holding) return;
  TCalculate calculator(this, *holding, portfolio_->Available, Schedule());
  if (platform::ShowModal(calculator) == QDialog::Accepted && calculator.Result())
    ExRightsBooked(*calculator.Result());
}

void TForm1::SpeedButton10Click() {
  if (!portfolio_) return;
  TBuyForm dialog(this, *portfolio_, Schedule());
  if (platform::ShowModal(dialog) == QDialog::Accepted) HoldingBought(dialog.Result());
}

void TForm1::A1Click() {
  TAboutBox about(this);
  platform::ShowModal(about);
}

std::vector<std::string> TForm1::DataFiles() const {
  std::vector<std::string> files{cost_ ? cost_->CostFile() : qentro::kCostFileName};
  if (!currentFile_.empty()) {
    files.push_back(currentFile_);
    files.push_back(qentro::LogPathFor(currentFile_));
  }
  return files;
}

void TForm1::ExportReportClick() {
  if (!portfolio_) return;
  // The figures of the report window at this moment, each holding under its own type's rates.
  qentro::FeeRates rates;
  qentro::ui::ExportTable(
      this, qentro::ReportTable(qentro::ReportRowFieldsOf(*portfolio_, rates, Schedule())),
      DataFiles());
}

void TForm1::ExportHistoryClick() {
  if (!portfolio_) return;
  // The sale log as the history viewer shows it: the file, without the records not yet saved.
  const std::string history = qentro::LogPathFor(currentFile_);
  std::string log;
  if (QFileInfo::exists(PathText(history))) {
    try {
      log = qentro::ReadHistoryLog(history);
    } catch (const qentro::FileError& error) {
      qentro::ui::ReportFileError(this, error);
      return;
    }
  }
  const std::vector<qentro::CsvRow> table = qentro::SaleLogTable(log);
  // Nothing beyond the column names: there is no record to export.
  if (table.size() < 2) {
    Warn(this, QStringLiteral("无历史交易记录！"));
    return;
  }
  qentro::ui::ExportTable(this, table, DataFiles());
}

void TForm1::PrintReportClick() {
  if (!portfolio_ || portfolio_->Stocks.empty()) return;
  namespace extras = qentro::ui::extras;
  QString error;
  extras::Module* module = extras::Load(error);
  if (!module) {
    platform::Error(this, QStringLiteral("无法打印报表：") + error);
    return;
  }
  extras::PrintTarget target;
  if (const platform::PrintHook& hook = platform::CurrentPrintHook()) {
    const std::optional<QString> file = hook(this);
    if (!file) return;
    target.pdfFile = *file;
  }
  target.showModal = [](QDialog& dialog) { return platform::ShowModal(dialog); };
  target.writePdf = [this](const QString& file, const QByteArray& pdf) {
    return qentro::ui::WritePrintedFile(this, file, pdf, DataFiles());
  };
  const extras::PrintedReport report =
      PrintedReportOf(*portfolio_, Schedule(), QDate::currentDate());
  // An empty error: the file was not written, and the user has been told why.
  if (module->Print(this, report, target, error) == extras::PrintOutcome::Failed &&
      !error.isEmpty())
    platform::Error(this, error);
}

void TForm1::ChartsClick() {
  if (!portfolio_) return;
  QString error;
  qentro::ui::extras::Module* module = qentro::ui::extras::Load(error);
  if (!module) {
    platform::Error(this, QStringLiteral("无法显示持仓图表：") + error);
    return;
  }
  TChartForm charts(this, *portfolio_, Schedule(), *module);
  platform::ShowModal(charts);
}

void TForm1::CloseUser() {
  {
    const QScopedValueRollback quiet(listSelectionQuiet_, true);
    holdings_->Show(nullptr);
  }
  ui->ListBox1->hide();
  for (ValueLabel* panel : {ui->Panel3, ui->Panel6, ui->Panel7, ui->Panel8, ui->Panel9, ui->Panel10,
                            ui->Panel11, ui->Panel12, ui->Panel5, ui->Panel13, ui->Panel4})
    panel->clear();
  ui->Panel2->hide();
  userOpen_ = false;
  SetCurrentPriceText(QString());
  ui->RadioButton1->setChecked(true);
  RadioButton1Click();
  currentFile_.clear();
  setWindowTitle(kTitle);
  // Its holdings and pending lines with it: sale records not yet saved are lost.
  InstallPortfolio(nullptr);
  unsaved_ = false;
  UpdateCommands();
}

// --- the detail panel ---

void TForm1::ListBox1DblClick() {
  // The sell dialog acts on the selection; without one there is nothing to sell.
  const int i = SelectedIndex();
  if (i < 0) return;
  TSellForm dialog(this, *portfolio_, i, Schedule());
  if (platform::ShowModal(dialog) == QDialog::Accepted) HoldingSold(dialog.Result());
}

void TForm1::BitBtn3Click() {
  const qentro::TStock* holding = SelectedHolding();
  if (!holding) return;
  TForeCast forecast(this, *holding, ForecastRule());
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
  // Enter presses the focused button, as on the desktop the program comes from; outside a dialog
  // a Qt button would leave the key alone.
  if (event->type() == QEvent::KeyPress) {
    auto* button = qobject_cast<QPushButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (button && enter && held == Qt::NoModifier) {
      button->click();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::KelNumEdit8Enter() { priceEditedByUser_ = true; }

void TForm1::KelNumEdit8Change() {
  if (!userOpen_) return;
  if (priceEditedByUser_) MarkUnsaved();
  const QString text = ui->KelNumEdit8->text();
  if (!text.isEmpty()) {
    try {
      const float price = qentro::TextToSingle(G(text));
      const int i = SelectedIndex();
      if (i >= 0) portfolio_->Stocks[i]->CurrentPrice = price;
    } catch (const qentro::ConversionError&) {
      Warn(this, QStringLiteral("当前价格[") + text + QStringLiteral("]无效，请输入数字！"));
    }
  }
  UpdateSummary();
}

void TForm1::SetCashMode(const QString& caption, const QString& label) {
  ui->BitBtn5->setText(caption);
  ui->Label6->setText(label);
}

void TForm1::RadioButton1Click() {
  SetCashMode(QStringLiteral("存入[&S]"), QStringLiteral("存入数量："));
}

void TForm1::RadioButton2Click() {
  SetCashMode(QStringLiteral("取出[&G]"), QStringLiteral("取出数量："));
}

void TForm1::RadioButton3Click() {
  SetCashMode(QStringLiteral("修正[&T]"), QStringLiteral("金额修正："));
}

void TForm1::BitBtn5Click() {
  if (!portfolio_) return;
  const QString text = ui->KelNumEdit1->text();
  if (text.isEmpty()) {
    Warn(this, QStringLiteral("请输入") + ui->Label6->text());
    return;
  }
  float amount = 0;
  try {
    amount = qentro::TextToSingle(G(text));
  } catch (const qentro::ConversionError&) {
    Warn(this,
         ui->Label6->text() + QLatin1Char('[') + text + QStringLiteral("]无效，请输入数字！"));
    return;
  }
  const qentro::CashOperation operation =
      ui->RadioButton1->isChecked()   ? qentro::CashOperation::Deposit
      : ui->RadioButton2->isChecked() ? qentro::CashOperation::Withdraw
                                      : qentro::CashOperation::Correct;
  switch (qentro::ChangeCash(*portfolio_, operation, amount)) {
    case qentro::CashResult::NegativeAmount:
      Warn(this, QStringLiteral("数字必须大于或等于0！"));
      return;
    case qentro::CashResult::NotEnoughCash:
      // The refusal changes no figure, yet the panels, Save and the summary follow as usual.
      Warn(this, QStringLiteral("资金不够！"));
      break;
    case qentro::CashResult::Done:
      break;
  }
  CashChanged();
}
