#pragma once
// Helpers shared by the window tests.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace qentro::test {

// The top-level windows still shown; every GUI test ends with none.
inline QStringList OpenWindows() {
  QStringList open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible())
      open << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle();
  }
  return open;
}

// Types text into widget one character at a time, as key presses carrying the character;
// "\b" presses Backspace and "\r" presses Enter.
inline void Type(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    QString character(text.at(i));
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) character += text.at(++i);
    if (character == u"\b") {
      QTest::keyClick(widget, Qt::Key_Backspace);
    } else if (character == u"\r") {
      QTest::keyClick(widget, Qt::Key_Return);
    } else {
      const char16_t c = character.at(0).unicode();
      const Qt::Key key = c >= 0x20 && c < 0x7f ? static_cast<Qt::Key>(QChar(c).toUpper().unicode())
                                                : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, widget, key, character, Qt::NoModifier);
    }
  }
}

}  // namespace qentro::test
