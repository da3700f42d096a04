#pragma once
// The tabbed notebook whose hot tracking (the tab beneath the mouse pointer highlighted) a form
// can switch on through the HotTrack property; off unless the form says otherwise.

#include <QTabWidget>

class TKelTabbedNotebook final : public QTabWidget {
  Q_OBJECT
  Q_PROPERTY(bool HotTrack READ HotTrack WRITE setHotTrack)

 public:
  explicit TKelTabbedNotebook(QWidget* parent = nullptr);

  bool HotTrack() const { return hotTrack_; }
  // A different value shows at once; the same value changes nothing.
  void setHotTrack(bool on);

 private:
  bool hotTrack_ = false;
};
