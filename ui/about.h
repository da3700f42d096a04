#pragma once
// The About box: product, platforms, the maker's notice and links, the machine's memory.

#include <QDialog>
#include <memory>

namespace Ui {
class TAboutBox;
}
class QLabel;

class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner);
  ~TAboutBox() override;

  void FormCreate();
  // Movement over either link label lights it up, but only on entering it from the bare surface.
  void Label4MouseMove(QLabel* link);
  // Movement over the window's bare surface, not over any of its controls.
  void FormMouseMove();
  void Label4Click();  // the home page
  void Label5Click();  // the e-mail address

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutBox> ui;
  bool linkHighlightArmed_ = false;
};
