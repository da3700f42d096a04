#include "platform/text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "core/model_error.h"

namespace qentro::platform {

namespace {

constexpr const char* kCodePage = "GBK";

// Opening an ICU converter is costly, and all text work runs on the user-interface thread; the
// converters are stateless, so one of each per thread serves every call.
QStringEncoder& Encoder() {
  thread_local QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
  Q_ASSERT_X(encoder.isValid(), "text", "Qt was built without the GBK converter");
  return encoder;
}

QStringDecoder& Decoder() {
  thread_local QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
  Q_ASSERT_X(decoder.isValid(), "text", "Qt was built without the GBK converter");
  return decoder;
}

}  // namespace

QString ToQString(const std::string& gbk) {
  return Decoder().decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

std::string FromQString(const QString& text) {
  const QByteArray bytes = Encoder().encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool IsRepresentable(const QString& text) {
  // The converter reports unmappable characters, but one-way (best fit) mappings would pass that
  // test and come back as another character; the round trip catches both. A fresh encoder each
  // time: an ICU converter that has met an unmappable character reports errors from then on,
  // even after resetState().
  QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
  const QByteArray bytes = encoder.encode(text);
  if (encoder.hasError()) return false;
  return Decoder().decode(bytes) == text;
}

int Cp936Length(const QString& text) {
  const QByteArray bytes = Encoder().encode(text);
  return static_cast<int>(bytes.size());
}

QString PathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString ErrorText(const std::exception& error) {
  if (dynamic_cast<const ModelError*>(&error)) return ToQString(error.what());
  return QString::fromLocal8Bit(error.what());
}

}  // namespace qentro::platform
