/*
 * Builds the About box and handles its closing. The constructor loads the texts into box_, puts
 * them into labels and buttons, and lays these out in a grid beside the icon. Closing reports once
 * through onClosed and then has the window delete itself, so it must be created with new and not
 * be used after that report.
 */
#include "windows/AboutWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

namespace {

// tolvane.png of the program folder; without it a small azimuthal grid drawn here.
QPixmap IconPicture(const std::filesystem::path& programDir, qreal pixelRatio) {
  QPixmap picture;
  const std::filesystem::path file = programDir / "tolvane.png";
  std::error_code ec;
  // A missing file or one that Qt cannot read both lead on to the drawn icon; the error code keeps
  // the file check from throwing.
  if (std::filesystem::is_regular_file(file, ec) && picture.load(QString::fromLocal8Bit(file.c_str()))) {
    // Scaled to real pixels: at a ratio of 2 the side is 96. Setting the ratio on the picture then
    // makes it take up 48 units again, but sharp.
    const int side = static_cast<int>(48 * pixelRatio);
    picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(pixelRatio);
    return picture;
  }
  picture = QPixmap(48, 48);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 70, 120), 1.5));
  p.setBrush(QColor(165, 205, 254));
  // The three circles share the centre (24, 24), with radii of 21, 14 and 7.
  p.drawEllipse(QRectF(3, 3, 42, 42));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(60, 110, 60), 1));
  p.drawEllipse(QRectF(10, 10, 28, 28));
  p.drawEllipse(QRectF(17, 17, 14, 14));
  p.drawLine(QPointF(24, 3), QPointF(24, 45));
  p.drawLine(QPointF(3, 24), QPointF(45, 24));
  p.setPen(QPen(QColor(255, 0, 0), 2));
  p.drawLine(QPointF(24, 24), QPointF(38, 12));
  p.setBrush(QColor(255, 255, 0));
  p.setPen(QPen(Qt::black, 1));
  p.drawEllipse(QPointF(24, 24), 3, 3);
  return picture;
}

}  // namespace

// session is kept by reference and used by the button later, so it must outlive the window.
AboutWindow::AboutWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("frmAbout"));
  setModal(false);
  // The load event: the title, and the version label every time the box is loaded.
  box_.Load();
  setWindowTitle(ToQString(box_.title));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("picIcon"));
  icon->setPixmap(IconPicture(session_.programDir, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  auto* title = new QLabel(ToQString(box_.lblTitle), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  auto* description =
      new QLabel(ToQString(box_.lblDescription).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  description->setObjectName(QStringLiteral("lblDescription"));
  // Plain text keeps Qt from taking characters such as < in the description for markup.
  description->setTextFormat(Qt::PlainText);
  description->setWordWrap(true);
  auto* version = new QLabel(ToQString(box_.lblVersion), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setStyleSheet(QStringLiteral("color: #808080;"));
  auto* ok = new QPushButton(ToQString(box_.cmdOK), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  auto* sysInfo = new QPushButton(ToQString(box_.cmdSysInfo), this);
  sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(14);
  // The icon spans the three text rows; the line and the buttons below span both columns.
  grid->addWidget(icon, 0, 0, 3, 1);
  grid->addWidget(title, 0, 1);
  grid->addWidget(description, 1, 1);
  grid->addWidget(version, 2, 1);
  grid->addWidget(line, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(sysInfo);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // Extra width goes to the text column. The minimum width below keeps the wrapped description
  // from being squeezed into a narrow strip.
  grid->setColumnStretch(1, 1);
  description->setMinimumWidth(350);

  // close() leads to closeEvent, so the button and the window frame's close end in the same way.
  connect(ok, &QPushButton::clicked, this, [this] { close(); });
  connect(sysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(session_.toolkit); });
}

// A second close event can come before the deletion has happened; closed_ keeps onClosed from
// being called twice. deleteLater waits for the event loop, so the window still exists while this
// handler and onClosed run.
void AboutWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  if (onClosed) onClosed();
  deleteLater();
}

}  // namespace tolvane
