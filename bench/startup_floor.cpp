// The floor of the start-up benchmark: the least a Chinese Qt Widgets program does to show the
// main window's client area, one empty 458 x 311 window with one label in the font every window
// of the program uses (宋体 or its stand-ins, 12 pixels). Finding and loading a CJK face is a
// cost every Chinese interface pays, so it belongs to the floor.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Qentro 1.5"));
  window.setFixedSize(458, 311);
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                    QStringLiteral("Noto Sans Mono CJK SC")});
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(12);
  window.setFont(font);
  QLabel label(QStringLiteral("怎样搜集、管理和使用信息将决定您的成败。"), &window);
  label.move(111, 130);
  window.show();
  return app.exec();
}
