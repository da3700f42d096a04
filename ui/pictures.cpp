#include "ui/pictures.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <optional>
#include <utility>

namespace qentro::ui {

namespace {

const QString kFolder = QStringLiteral(":/pictures/");

// One PNG of a picture, square.
struct Rendering {
  int pixels;
  QIcon::Mode mode;  // Normal or Disabled
  QString path;
};

// The build names a picture's PNGs name-SIZE.png, name-SIZE@2x.png (twice SIZE),
// name-disabled-SIZE.png and name-disabled-SIZE@2x.png; it alone decides which sizes there are.
QList<Rendering> RenderingsOf(const QString& name) {
  static const QStringList files = QDir(kFolder).entryList(QDir::Files);
  const QString prefix = name + u'-';
  QList<Rendering> renderings;
  for (const QString& file : files) {
    if (!file.startsWith(prefix) || !file.endsWith(QLatin1String(".png"))) continue;
    QStringView rest = QStringView(file).sliced(prefix.size()).chopped(4);
    QIcon::Mode mode = QIcon::Normal;
    if (rest.startsWith(u"disabled-")) {
      mode = QIcon::Disabled;
      rest = rest.sliced(9);
    }
    int scale = 1;
    if (rest.endsWith(u"@2x")) {
      scale = 2;
      rest.chop(3);
    }
    bool number = false;
    const int size = rest.toInt(&number);
    if (number && size > 0) renderings.push_back({size * scale, mode, kFolder + file});
  }
  std::sort(renderings.begin(), renderings.end(),
            [](const Rendering& a, const Rendering& b) { return a.pixels < b.pixels; });
  return renderings;
}

// Reads a PNG only when a control first shows it at that size and in that mode: a window holds
// many pictures that it never shows (menus, disabled looks, the doubles for high-density
// screens), and every PNG read at start-up would make the main window appear later.
class PictureEngine final : public QIconEngine {
 public:
  explicit PictureEngine(QList<Rendering> renderings) : renderings_(std::move(renderings)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const Rendering* best = Best(size, mode);
    if (!best) return {};
    const int side = std::min({best->pixels, size.width(), size.height()});
    return {side, side};
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const Rendering* best = Best(size, mode);
    if (!best) return {};
    QPixmap picture = Load(best->path);
    const int fit = std::min(size.width(), size.height());
    if (picture.width() > fit)
      picture = picture.scaled(fit, fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A look that was not drawn (a picture without a disabled rendering; hovered, selected) is
    // the style's, as for any other picture.
    if (best->mode != mode) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    return picture;
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const Rendering& r : renderings_)
      if (r.mode == mode) sizes.push_back({r.pixels, r.pixels});
    return sizes;
  }

  QString key() const override { return QStringLiteral("QentroPicture"); }
  QIconEngine* clone() const override { return new PictureEngine(*this); }

 private:
  PictureEngine(const PictureEngine&) = default;

  // The smallest rendering in mode (or else a normal one) that fills size, or else the largest.
  const Rendering* Best(const QSize& size, QIcon::Mode mode) const {
    const bool drawn = std::any_of(renderings_.begin(), renderings_.end(),
                                   [mode](const Rendering& r) { return r.mode == mode; });
    const QIcon::Mode look = drawn ? mode : QIcon::Normal;
    const int fit = std::min(size.width(), size.height());
    const Rendering* best = nullptr;
    for (const Rendering& r : renderings_) {
      if (r.mode != look) continue;
      best = &r;
      if (r.pixels >= fit) break;
    }
    return best;
  }

  QPixmap Load(const QString& path) {
    auto loaded = loaded_.constFind(path);
    if (loaded == loaded_.constEnd()) {
      // Named as PNG and not guessed: guessing asks every image-format plugin installed (SVG
      // among them) whether it reads the file, and loads each to ask.
      QImageReader reader(path, "png");
      reader.setAutoDetectImageFormat(false);
      loaded = loaded_.insert(path, QPixmap::fromImage(reader.read()));
    }
    return *loaded;
  }

  QList<Rendering> renderings_;
  QHash<QString, QPixmap> loaded_;
};

// One of the style's own pictures (a message box's icon, the menu bar's overflow arrow), asked of
// the style when it is first drawn or looked at. Asked at once, every menu bar would read one at
// start-up, and reading an image without naming its format loads every image-format plugin
// installed, SVG among them; the style may also search the desktop's icon theme for it.
class StylePictureEngine final : public QIconEngine {
 public:
  StylePictureEngine(const QStyle* style, QStyle::StandardPixmap which)
      : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("QentroStylePicture"); }
  QIconEngine* clone() const override { return new StylePictureEngine(*this); }

 private:
  StylePictureEngine(const StylePictureEngine&) = default;

  QIcon& Icon() {
    if (!icon_) icon_ = style_ ? style_->standardIcon(which_) : QIcon();
    return *icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  std::optional<QIcon> icon_;
};

// The application's style, with its own pictures asked for when first shown.
class ProgramStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap which, const QStyleOption*, const QWidget*) const override {
    return QIcon(new StylePictureEngine(baseStyle(), which));
  }
};

QIcon PictureFrom(QList<Rendering> renderings) {
  if (renderings.isEmpty()) return {};
  return QIcon(new PictureEngine(std::move(renderings)));
}

}  // namespace

QIcon Picture(const QString& name) { return PictureFrom(RenderingsOf(name)); }

QIcon ProgramIcon() { return PictureFrom(RenderingsOf(QStringLiteral("qentro"))); }

void UseProgramPictures() {
  QApplication::setWindowIcon(ProgramIcon());
  // The proxy takes the current style over: the windows keep its look.
  if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
    QApplication::setStyle(new ProgramStyle(QApplication::style()));
}

}  // namespace qentro::ui
