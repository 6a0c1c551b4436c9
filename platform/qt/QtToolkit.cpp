/*
 * Puts the engine's questions to the user through modal Qt dialogs and turns the results back into
 * the engine's types, with a cancelled dialog as an empty optional. Text for display crosses as
 * Latin-1, while chosen paths go back in the locale's 8-bit encoding. The busy flag ties the wait
 * cursor to the message boxes, which lift it while they are open. A document is handed to the
 * desktop only after the check for a program that opens its type.
 */
#include "platform/qt/QtToolkit.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace tolvane {

QString ToQString(const std::string& text) {
  // One byte becomes one character, and passing the size keeps a zero byte inside the text from
  // cutting it short.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
  // Characters outside Latin-1 cannot survive this, so only text within that range makes the round
  // trip unchanged.
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

MessageAnswer QtToolkit::ShowMessage(const std::string& text, MessageStyle style, const std::string& title) {
  QMessageBox box(parent_);
  box.setWindowTitle(ToQString(title.empty() ? std::string(kProgramTitle) : title));
  QString body = ToQString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(body);
  QPushButton* openFolder = nullptr;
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
    case MessageStyle::OkOpenFolder:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      // This is no standard button, so the result of exec cannot identify it; the pointer is kept
      // and compared with clickedButton instead.
      openFolder = box.addButton(QStringLiteral("Open Folder"), QMessageBox::ActionRole);
      openFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
      break;
  }
  const bool wasBusy = busy_;
  // Override cursors form a stack: the wait cursor is popped while the user has to click, and
  // pushed again afterwards so that the later SetBusyPointer(false) still finds one to pop.
  if (wasBusy) QApplication::restoreOverrideCursor();
  const int result = box.exec();
  if (wasBusy) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (openFolder && box.clickedButton() == openFolder) return MessageAnswer::OpenFolder;
  switch (result) {
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      // Any other result falls back by style: No for a Yes/No question, Cancel for OK/Cancel
      // unless OK itself was pressed, and Ok for the rest. A box that ends without a recognised
      // button therefore never counts as consent to a question.
      return style == MessageStyle::YesNoDefaultNo ? MessageAnswer::No
             : (style == MessageStyle::OkCancelExclamation && result != QMessageBox::Ok)
                 ? MessageAnswer::Cancel
                 : MessageAnswer::Ok;
  }
}

// "ADIF Files (*.adi;*.adif)|*.adi;*.adif|All files (*)|*" becomes Qt's
// "ADIF Files (*.adi *.ADI *.adif *.ADIF);;All files (*)": a pattern in lower and in upper case, since the
// dialogs of this desktop match names as they are spelled.
QString QtFileDialogFilters(const std::string& filter) {
  QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in pairs, description then patterns; a last description without patterns is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    // The given spelling comes first and repeats are skipped: "*.adi" yields two patterns, "*.Adi"
    // three and "*" just one.
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      for (const QString& spelling : {p, p.toLower(), p.toUpper()})
        if (!patterns.contains(spelling)) patterns << spelling;
    QString description = parts[i];
    // The description loses its own bracketed list, as the expanded patterns take its place: "All
    // files (*)" is cut to "All files" before " (*)" is added again.
    const qsizetype open = description.indexOf(QLatin1Char('('));
    if (open >= 0) description = description.left(open).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtToolkit::ChooseOpenFile(const OpenFileRequest& request) {
  const QString chosen =
      QFileDialog::getOpenFileName(parent_, ToQString(request.title), ToQString(request.initialFolder),
                                   QtFileDialogFilters(request.filter), nullptr, QFileDialog::ReadOnly);
  // A name that is not an existing regular file, such as a folder, counts as a cancel.
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return std::nullopt;
  const QByteArray local = chosen.toLocal8Bit();
  return std::string(local.constData(), static_cast<size_t>(local.size()));
}

std::optional<SaveMapChoice> QtToolkit::ChooseSaveMap(const SaveMapRequest& request) {
  // Despite its name this holds the folder joined with the suggested file name, so the dialog
  // opens there with the name filled in.
  const QString folder = QDir(ToQString(request.initialFolder)).filePath(ToQString(request.fileName));
  const QString chosen = QFileDialog::getSaveFileName(parent_, ToQString(request.title), folder,
                                                      QtFileDialogFilters(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  // The extension the user settled on decides, in any letter case, whether the page controls are
  // offered.
  const bool pdf = chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);

  // The size, and for a PDF the page.
  QDialog dialog(parent_);
  dialog.setWindowTitle(ToQString(request.title));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QSpinBox(&dialog);
  width->setRange(request.minWidth, request.maxWidth);
  // The default is brought into the range first: 5000 in a range of 100 to 4000 starts at 4000.
  // std::clamp needs minWidth to be no greater than maxWidth.
  width->setValue(std::clamp(request.defaultWidth, request.minWidth, request.maxWidth));
  width->setSuffix(QStringLiteral(" pixels"));
  form->addRow(QStringLiteral("Width:"), width);
  auto* page = new QComboBox(&dialog);
  // In the order of PaperSize.
  page->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter"),
                  QStringLiteral("Legal"), QStringLiteral("Tabloid")});
  auto* orientation = new QComboBox(&dialog);
  orientation->addItems({QStringLiteral("Landscape"), QStringLiteral("Portrait")});
  if (pdf) {
    form->addRow(QStringLiteral("Page:"), page);
    form->addRow(QStringLiteral("Orientation:"), orientation);
  } else {
    // Outside the form but still children of the dialog, the two boxes would be drawn over its
    // other controls if left visible. Their values are read below all the same, which gives A4
    // landscape for a picture.
    page->hide();
    orientation->hide();
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // Cancelling at this second step drops the chosen file name as well.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  const QByteArray local = chosen.toLocal8Bit();
  // The page index is cast straight to PaperSize, 0 for A4 up to 4 for Tabloid, so a new size must
  // go at the same place in both lists. The max turns -1, no selection, into A4. Orientation 1 is
  // Portrait.
  return SaveMapChoice{.path = std::string(local.constData(), static_cast<size_t>(local.size())),
                       .width = width->value(),
                       .paper = static_cast<PaperSize>(std::max(0, page->currentIndex())),
                       .portrait = orientation->currentIndex() == 1};
}

std::optional<Colour> QtToolkit::ChooseColour(Colour initial) {
  const QColor chosen =
      QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent_, QString());
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return MakeColour(chosen.red(), chosen.green(), chosen.blue());
}

void QtToolkit::ProcessEvents() {
  // Works through pending events for at most about 10 milliseconds, so a steady stream of them
  // cannot stall the pass that called. User input is included, so handlers can run in the middle
  // of that pass.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void QtToolkit::SetBusyPointer(bool busy) {
  // Repeated calls must not stack: two pushes and a single restore would leave the wait cursor
  // showing.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

bool DesktopHasProgramFor(const QString& path) {
  // The desktop's own answer (xdg-utils): which entry opens the type. Without xdg-mime nothing is known, and
  // the opening is tried all the same.
  const QString type = QMimeDatabase().mimeTypeForFile(path).name();
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
  // The caller is blocked here for up to five seconds. A query that cannot start, takes longer or
  // fails gives true, so that only a definite "no program" stops the opening.
  if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
    return true;
  // The query prints the name of the desktop entry; blank output means that none is set for the
  // type.
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool QtToolkit::OpenDocument(const std::string& path) {
  // The desktop opens the file by its URL; no shell ever parses the path. Its opener starts whatever it finds
  // later and reports nothing back, so a type no program opens is found out first.
  const QString file = QString::fromLocal8Bit(path.c_str());
  if (!DesktopHasProgramFor(file)) return false;
  // fromLocalFile treats the whole string as a path, so a '#' in a file name does not start a URL
  // fragment.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool QtToolkit::StartProgram(const std::string& path) {
  // The path is the program alone, so blanks in it do not split off arguments. The program runs on
  // independently of this one, and the result tells only whether it started.
  return QProcess::startDetached(QString::fromLocal8Bit(path.c_str()), QStringList());
}

}  // namespace tolvane
