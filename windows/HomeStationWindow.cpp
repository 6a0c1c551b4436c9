/*
 * Edits the station's call sign, coordinates and locator in a dialog that works on its own copy of
 * the values. The settings are loaded into the text boxes of dialog_, each box is tied both ways
 * to a line edit, and Apply hands the result back to the settings. Because the edits refer to
 * boxes inside this window, they have to be destroyed before those boxes.
 */
#include "windows/HomeStationWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/QtToolkit.h"

namespace tolvane {

namespace {
// Creates an edit that follows the box and writes back to it. The box is captured by reference, so
// it must outlive the edit.
QLineEdit* BoundEdit(TextBox& box, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(box.Name().c_str()));
  edit->setText(ToQString(box.Text()));
  // textChanged, not textEdited: text set through the accessibility interface is the user's too.
  QObject::connect(edit, &QLineEdit::textChanged, edit,
                   [&box](const QString& t) { box.SetText(FromQString(t)); });
  // Text that already matches is not set again: setText would move the cursor to the end and drop
  // the undo history while the user is typing.
  const int id = box.AddObserver([edit, &box] {
    if (edit->text() != ToQString(box.Text())) edit->setText(ToQString(box.Text()));
  });
  // Without this the box would go on calling an observer that holds a dangling edit pointer.
  QObject::connect(edit, &QObject::destroyed, [&box, id] { box.RemoveObserver(id); });
  return edit;
}
}  // namespace

HomeStationWindow::HomeStationWindow(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("frmInfoInput"));
  // The window deletes itself on closing, so a caller must ask ExitChosen before that and not keep
  // the pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString(dialog_.title));
  // Loaded before the edits exist, so each one starts with the stored text.
  dialog_.Load(session_.settings);

  auto* grid = new QGridLayout(this);
  auto* lblCallSign = new QLabel(QStringLiteral("Call Sign"), this);
  lblCallSign->setObjectName(QStringLiteral("lblCallSign"));
  call_ = BoundEdit(dialog_.txtCallSign, this);
  auto* desc = new QLabel(
      QStringLiteral("Enter your operating coordinates.  Display West and South as Negative"), this);
  desc->setObjectName(QStringLiteral("lblCoordinatesDesc"));
  desc->setWordWrap(true);
  auto* lblLatitude = new QLabel(QStringLiteral("Latitude"), this);
  lblLatitude->setObjectName(QStringLiteral("lblLatitude"));
  latitude_ = BoundEdit(dialog_.txtLatitude, this);
  auto* lblLongitude = new QLabel(QStringLiteral("Longitude"), this);
  lblLongitude->setObjectName(QStringLiteral("lblLongitude"));
  longitude_ = BoundEdit(dialog_.txtLongitude, this);
  auto* lblLocator = new QLabel(QStringLiteral("or Locator"), this);
  lblLocator->setObjectName(QStringLiteral("lblLocator"));
  locator_ = BoundEdit(dialog_.txtLocator, this);
  QLineEdit* locator = locator_;
  locator->setPlaceholderText(QStringLiteral("FN42li"));
  auto* apply = new QPushButton(QStringLiteral("Apply"), this);
  apply->setObjectName(QStringLiteral("cmdInfoApply"));
  apply->setDefault(true);
  auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
  exitButton->setObjectName(QStringLiteral("cmdInfoExit"));

  // Each box is named by its label for assistive technology.
  for (auto [label, edit] : {std::pair{lblCallSign, call_}, std::pair{lblLatitude, latitude_},
                             std::pair{lblLongitude, longitude_}, std::pair{lblLocator, locator}}) {
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
  }
  grid->addWidget(lblCallSign, 0, 0);
  grid->addWidget(call_, 0, 1);
  grid->addWidget(desc, 1, 0, 1, 2);
  grid->addWidget(lblLatitude, 2, 0);
  grid->addWidget(latitude_, 2, 1);
  grid->addWidget(lblLongitude, 3, 0);
  grid->addWidget(longitude_, 3, 1);
  grid->addWidget(lblLocator, 4, 0);
  grid->addWidget(locator, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(exitButton);
  grid->addLayout(buttons, 5, 0, 1, 2);
  setMinimumWidth(380);

  connect(apply, &QPushButton::clicked, this, [this] {
    // When Apply returns false the dialog stays open with the entries as typed.
    if (dialog_.Apply(session_.settings, session_.toolkit)) accept();
  });
  connect(exitButton, &QPushButton::clicked, this, [this] {
    // Set before reject, which emits its signals at once, so that their handlers already see the
    // flag.
    exitChosen_ = true;
    reject();
  });
}

HomeStationWindow::~HomeStationWindow() {
  // The edits unbind themselves from the dialog's text boxes when they go; they must go while the boxes
  // exist, before the members are destroyed and QWidget deletes its children.
  delete call_;
  // A deleted child leaves its parent's list, so QWidget does not delete it a second time.
  delete latitude_;
  delete longitude_;
  delete locator_;
}

}  // namespace tolvane
