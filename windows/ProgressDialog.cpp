/*
 * Mirrors the session's progress state in a small tool window. Each change notice runs Show, which
 * either hides the window or reads caption, frame, label and value anew, so no progress is stored
 * here. The state gives its measures in twips, which are converted to pixels on the way.
 */
#include "windows/ProgressDialog.h"

#include <QLabel>
#include <QProgressBar>

#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"

namespace tolvane {

namespace {
// The bar works in whole steps; the relief overlay counts to several million.
constexpr int kBarSteps = 1000;
}  // namespace

// The window hints ask for a title bar without a close button; hiding is left to Show.
ProgressDialog::ProgressDialog(Session& session, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), session_(session) {
  setObjectName(QStringLiteral("frmGCMapCalculations"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("Label1"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setAccessibleName(QStringLiteral("Progress"));
  bar_->setRange(0, kBarSteps);
  bar_->setTextVisible(false);
  session_.progress.AddObserver([this] { Show(); });
}

void ProgressDialog::Show() {
  const ProgressWindow& p = session_.progress;
  if (!p.Visible()) {
    hide();
    return;
  }
  setWindowTitle(ToQString(p.Caption()));
  const auto& f = p.Frame();
  const int w = TwipsToPixels(f.width), h = TwipsToPixels(f.height);
  setGeometry(TwipsToPixels(f.left), TwipsToPixels(f.top), w, h);
  // The frame is the outer rectangle: keep the window's bottom on the main window's bottom edge.
  const int titleBar = frameGeometry().height() - geometry().height();
  if (titleBar > 0) move(TwipsToPixels(f.left), TwipsToPixels(f.top));
  label_->setText(ToQString(p.LabelText()));
  label_->setGeometry(TwipsToPixels(p.BarLeft()), 8, TwipsToPixels(p.LabelWidth()), 20);
  bar_->setGeometry(TwipsToPixels(p.BarLeft()), 32, TwipsToPixels(p.BarWidth()), 20);
  const double span = p.Maximum() - p.Minimum();
  // With a minimum of 0, a maximum of 4000000 and a value of 1000000 the bar stands at 250 of
  // 1000. An empty range gives 0 instead of a division by zero.
  bar_->setValue(span > 0 ? static_cast<int>((p.Value() - p.Minimum()) / span * kBarSteps) : 0);
  if (!isVisible()) show();
}

}  // namespace tolvane
