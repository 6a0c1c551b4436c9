#include "platform/qt/QtToolkit.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace tolvane {

QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

MessageAnswer QtToolkit::ShowMessage(const std::string& text, MessageStyle style, const std::string& title) {
  QMessageBox box(parent_);
  box.setWindowTitle(ToQString(title.empty() ? std::string(kProgramTitle) : title));
  QString body = ToQString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(body);
  switch (style) {
    case MessageStyle::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageStyle::OkStop:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageStyle::OkExclamation:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageStyle::OkCancelExclamation:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MessageStyle::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  const bool wasBusy = busy_;
  if (wasBusy) QApplication::restoreOverrideCursor();
  const int result = box.exec();
  if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
  switch (result) {
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      return style == MessageStyle::YesNoDefaultNo ? MessageAnswer::No
             : (style == MessageStyle::OkCancelExclamation && result != QMessageBox::Ok)
                 ? MessageAnswer::Cancel
                 : MessageAnswer::Ok;
  }
}

std::optional<std::string> QtToolkit::ChooseOpenFile(const OpenFileRequest& request) {
  // "ADIF Files (*.ADI)|*.ADI" becomes Qt's "ADIF Files (*.ADI *.adi)" so that both spellings show on this
  // desktop.
  QStringList parts = ToQString(request.filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList both;
    for (const QString& p : patterns) {
      both << p;
      if (p.toLower() != p) both << p.toLower();
    }
    QString description = parts[i];
    const qsizetype open = description.indexOf(QLatin1Char('('));
    if (open >= 0) description = description.left(open).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(description, both.join(QLatin1Char(' ')));
  }
  const QString chosen =
      QFileDialog::getOpenFileName(parent_, ToQString(request.title), ToQString(request.initialFolder),
                                   filters.join(QStringLiteral(";;")), nullptr, QFileDialog::ReadOnly);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return std::nullopt;
  const QByteArray local = chosen.toLocal8Bit();
  return std::string(local.constData(), static_cast<size_t>(local.size()));
}

std::optional<Colour> QtToolkit::ChooseColour(Colour initial) {
  const QColor chosen =
      QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent_, QString());
  if (!chosen.isValid()) return std::nullopt;
  return MakeColour(chosen.red(), chosen.green(), chosen.blue());
}

void QtToolkit::ProcessEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void QtToolkit::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool QtToolkit::OpenDocument(const std::string& path) {
  // The desktop opens the file by its URL; no shell ever parses the path.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
}

bool QtToolkit::StartProgram(const std::string& path) {
  return QProcess::startDetached(QString::fromLocal8Bit(path.c_str()), QStringList());
}

}  // namespace tolvane
