#include "ui/form_style.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace qentro::form_style {

namespace {

const QStringList& Families() {
  static const QStringList families = {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                       QStringLiteral("WenQuanYi Micro Hei Mono"),
                                       QStringLiteral("Noto Sans Mono CJK SC")};
  return families;
}

bool KeepsColumns(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString ascii = QStringLiteral("0123456789.+-% ");
  const QString chinese = QStringLiteral("股票名称年月日");
  const qreal column = metrics.horizontalAdvance(ascii) / ascii.size();
  if (column <= 0) return false;
  for (const QChar c : ascii)
    if (qAbs(metrics.horizontalAdvance(c) - column) > 0.01) return false;
  for (const QChar c : chinese)
    if (qAbs(metrics.horizontalAdvance(c) - 2 * column) > 0.01) return false;
  return true;
}

}  // namespace

QFont SimSun(int pixels) {
  QFont font;
  font.setFamilies(Families());
  font.setPixelSize(pixels);
  return font;
}

QFont FixedColumnFont(int pixels) {
  for (const QString& family : Families()) {
    if (!QFontDatabase::hasFamily(family)) continue;
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(pixels);
    if (KeepsColumns(font)) return font;
  }
  return SimSun(pixels);
}

void FixDialogFrame(QDialog& dialog, int clientWidth, int clientHeight) {
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setFixedSize(clientWidth, clientHeight);
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // An explicit position also keeps Qt from centring the dialog over its owner.
  dialog.move(screen->availableGeometry().center() - QPoint(clientWidth / 2, clientHeight / 2));
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

}  // namespace qentro::form_style
