#include "windows/StatsWindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "stats/MapStats.h"
#include "windows/Bindings.h"
#include "windows/TabListAccessible.h"

namespace tolvane {

namespace {

constexpr const char* kTabCaptions[] = {"Confirmed", "Stats", "Heard", "Filters", "Worked", "Key"};

QRect Pixels(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height));
}

QString ArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

}  // namespace

ListBoxModel::ListBoxModel(ListControl& list, QObject* parent) : QAbstractListModel(parent), list_(list) {
  shown_ = list_.Count();
  observer_ = list_.AddObserver([this] { Changed(); });
}

ListBoxModel::~ListBoxModel() {
  list_.RemoveObserver(observer_);
}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
  if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || !index.isValid() ||
      index.row() >= shown_ || index.row() >= list_.Count())
    return {};
  // Assistive technology reads what the list shows, not the map position kept out of sight in the entry.
  if (role == Qt::AccessibleTextRole) return ToQString(ListEntryShownText(list_.Item(index.row())));
  return ToQString(list_.Item(index.row()));
}

void ListBoxModel::Changed() {
  const int count = list_.Count();
  if (count < shown_) {
    beginResetModel();
    shown_ = count;
    endResetModel();
  } else if (count > shown_ && !flushPending_) {
    flushPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
  }
}

void ListBoxModel::Flush() {
  flushPending_ = false;
  const int count = list_.Count();
  if (count > shown_) {
    beginInsertRows(QModelIndex(), shown_, count - 1);
    shown_ = count;
    endInsertRows();
  } else if (count < shown_) {
    beginResetModel();
    shown_ = count;
    endResetModel();
  }
}

int StatsWindow::DefaultWidth() {
  return TwipsToPixels(kStatsWindowWidthTwips);
}

StatsWindow::StatsWindow(Session& session, std::function<bool()> longWorkRunning, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), longWorkRunning_(std::move(longWorkRunning)) {
  setObjectName(QStringLiteral("frmMapStats"));
  setWindowTitle(QString::fromLatin1(kStatsWindowTitle));
  setMinimumSize(90, 200);
  StatsWindowState& w = session_.stats;

  tabStrip_ = new QWidget(this);
  tabStrip_->setObjectName(QStringLiteral("tabStats"));
  // The tabs in a container of their own: to assistive technology it is the page tab list, whose children
  // are the six tabs and nothing else.
  // (Marked before anything else: a change of the widget may make its accessible interface.)
  tabList_ = new QWidget(tabStrip_);
  MarkAsPageTabList(tabList_);
  tabList_->setObjectName(QStringLiteral("tabStatsTabs"));
  tabList_->setAccessibleName(QStringLiteral("Pages"));
  tabGroup_ = new QButtonGroup(this);
  tabGroup_->setExclusive(true);
  for (int i = 0; i < 6; ++i) {
    auto* tab = new QToolButton(tabList_);
    MarkAsPageTab(tab);
    tab->setObjectName(ArrayName("tab", i));
    tab->setText(QString::fromLatin1(kTabCaptions[i]));
    tab->setCheckable(true);
    tab->setFocusPolicy(Qt::TabFocus);
    tab->installEventFilter(this);
    tabGroup_->addButton(tab, i);
    tabs_[static_cast<size_t>(i)] = tab;
    auto* page = new QFrame(tabStrip_);
    page->setObjectName(ArrayName("fraTab", i));
    page->setFrameShape(QFrame::StyledPanel);
    page_[static_cast<size_t>(i)] = page;
  }
  connect(tabGroup_, &QButtonGroup::idClicked, this, [this](int id) { ShowPage(id); });
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the window.
  for (const auto& [keys, step] :
       {std::pair{QKeySequence::NextChild, 1}, std::pair{QKeySequence::PreviousChild, -1}}) {
    auto* turn = new QShortcut(keys, this);
    turn->setContext(Qt::WidgetWithChildrenShortcut);
    connect(turn, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
  }

  lstConfirmed_ = MakeList(w.lstConfirmed, page_[0], false);
  lstStats_ = MakeList(w.lstStats, page_[1], true);
  lblPfxNotPlotted_ = new QLabel(QStringLiteral("Unable to Plot"), page_[1]);
  lblPfxNotPlotted_->setObjectName(QStringLiteral("lblPfxNotPlotted"));
  lstPfxNotPlotted_ = MakeList(w.lstPfxNotPlotted, page_[1], false);
  lblPfxNotPlotted_->setBuddy(lstPfxNotPlotted_);
  lstHeard_ = MakeList(w.lstHeard, page_[2], false);
  lstWorked_ = MakeList(w.lstWorked, page_[4], false);

  for (auto [edit, control] :
       {std::pair{&txtBand_, &filters_.txtBand}, std::pair{&txtMode_, &filters_.txtMode},
        std::pair{&txtIOTA_, &filters_.txtIOTA}}) {
    *edit = new QPlainTextEdit(page_[3]);
    (*edit)->setObjectName(QString::fromLatin1(control->Name().c_str()));
    (*edit)->setLineWrapMode(QPlainTextEdit::NoWrap);
    (*edit)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Bind(*edit, *control);
  }
  // Names for assistive technology; the lists of the class pages are named after their tabs.
  lstConfirmed_->setAccessibleName(QStringLiteral("Confirmed"));
  lstWorked_->setAccessibleName(QStringLiteral("Worked"));
  lstHeard_->setAccessibleName(QStringLiteral("Heard"));
  lstStats_->setAccessibleName(QStringLiteral("Summary"));
  lstPfxNotPlotted_->setAccessibleName(QStringLiteral("Unable to Plot"));
  txtBand_->setAccessibleName(QStringLiteral("Band filter"));
  txtMode_->setAccessibleName(QStringLiteral("Mode filter"));
  txtIOTA_->setAccessibleName(QStringLiteral("IOTA filter"));

  // Key page: each colour button beside its label; the button's background is the colour.
  auto* key = new QGridLayout(page_[5]);
  key->setContentsMargins(4, 6, 2, 6);
  key->setHorizontalSpacing(5);
  int row = 0;
  for (ColourButton* control : w.Buttons()) {
    auto* button = new QPushButton(page_[5]);
    button->setObjectName(QString::fromLatin1(control->Name().c_str()));
    button->setFixedSize(24, 20);
    button->setToolTip(ToQString(control->Label()));
    button->setAccessibleName(ToQString(control->Label()) + QStringLiteral(" colour"));
    Bind(button, *control);
    auto* label = new QLabel(ToQString(control->Label()), page_[5]);
    label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(control->Name().c_str() + 3));
    label->setBuddy(button);
    key->addWidget(button, row, 0);
    key->addWidget(label, row, 1);
    ++row;
    connect(button, &QPushButton::clicked, this, [this, control] {
      if (longWorkRunning_ && longWorkRunning_()) return;
      ClickColourButton(session_, *control);
    });
  }
  key->setColumnStretch(1, 1);
  key->setRowStretch(row, 1);

  // The window's load: its width, the front page and what it reads from the settings.
  resize(DefaultWidth(), 500);
  ShowPage(0);
  LoadStatsWindow(session_, filters_);
  session_.hooks.showAppliedFilters = AppliedFiltersSink{this};
}

StatsWindow::~StatsWindow() {
  // A newer window may have taken the hook meanwhile (this one is deleted after it closed).
  const auto* sink = session_.hooks.showAppliedFilters.target<AppliedFiltersSink>();
  if (sink && sink->window == this) session_.hooks.showAppliedFilters = nullptr;
  // The boxes bound to the summary go before it does: their bindings let go of it as they are destroyed.
  delete txtBand_;
  delete txtMode_;
  delete txtIOTA_;
}

void StatsWindow::AppliedFiltersSink::operator()(const char* section, const FilterOptionSet& boxes) const {
  WriteFilterSummary(window->filters_, window->session_.settings, section, boxes);
}

QListView* StatsWindow::MakeList(ListControl& control, QWidget* page, bool showWholeLines) {
  auto* view = new QListView(page);
  view->setObjectName(QString::fromLatin1(control.Name().c_str()));
  view->setUniformItemSizes(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Class-list entries carry their map position after 60 blanks: the user sees the calls, not the numbers.
  view->setTextElideMode(Qt::ElideNone);
  view->setHorizontalScrollBarPolicy(showWholeLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  auto* model = new ListBoxModel(control, view);
  view->setModel(model);

  // The engine's selection to the view, and the user's to the engine (a click on the selected entry picks it
  // again: the plot line comes back after Hide Plot Line).
  const auto show = [view, model, &control] {
    const int selected = control.Selected();
    const int current = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    if (selected == current) return;
    if (selected >= model->rowCount()) model->Flush();
    const QSignalBlocker block(view->selectionModel());
    if (selected < 0)
      view->clearSelection();
    else
      view->setCurrentIndex(model->index(selected));
  };
  const int id = control.AddObserver(show);
  connect(view, &QObject::destroyed, [&control, id] { control.RemoveObserver(id); });
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
          [&control](const QModelIndex& index) {
            if (index.isValid() && index.row() != control.Selected()) control.Select(index.row());
          });
  connect(view, &QListView::clicked, view, [&control](const QModelIndex& index) {
    if (index.isValid() && index.row() == control.Selected()) control.Select(index.row());
  });
  return view;
}

int StatsWindow::CurrentPage() const {
  return tabGroup_->checkedId();
}

void StatsWindow::ShowPage(int page) {
  if (page < 0 || page >= 6) return;
  tabs_[static_cast<size_t>(page)]->setChecked(true);
  for (int i = 0; i < 6; ++i) page_[static_cast<size_t>(i)]->setVisible(i == page);
}

void StatsWindow::StepPage(int step) {
  const int page = ((CurrentPage() + step) % 6 + 6) % 6;
  const bool tabFocused = std::find(tabs_.begin(), tabs_.end(), focusWidget()) != tabs_.end();
  ShowPage(page);
  if (tabFocused) tabs_[static_cast<size_t>(page)]->setFocus(Qt::TabFocusReason);
}

bool StatsWindow::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys on the focused tab go to the previous or next tab (in reading order, round the ends),
  // Home and End to the first and the last; the page follows at once.
  if (event->type() == QEvent::KeyPress && std::find(tabs_.begin(), tabs_.end(), watched) != tabs_.end()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return QWidget::eventFilter(watched, event);
    int target = -1;
    switch (key->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        target = (CurrentPage() + 5) % 6;
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        target = (CurrentPage() + 1) % 6;
        break;
      case Qt::Key_Home:
        target = 0;
        break;
      case Qt::Key_End:
        target = 5;
        break;
      default:
        break;
    }
    if (target >= 0) {
      ShowPage(target);
      tabs_[static_cast<size_t>(target)]->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void StatsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void StatsWindow::LayOut() {
  // The tab strip is hidden while its pages are laid out.
  tabStrip_->setUpdatesEnabled(false);
  const QRect strip = Pixels(StatsTabStripRect(PixelsToTwips(width()), PixelsToTwips(height())));
  tabStrip_->setGeometry(strip);

  // Tabs in reading order, wrapping onto a new row when the next one does not fit; each row shares the
  // strip's whole width out among its tabs.
  std::vector<std::vector<QToolButton*>> rows(1);
  int x = 0;
  for (QToolButton* tab : tabs_) {
    const int w = tab->sizeHint().width();
    if (x > 0 && x + w > strip.width()) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(tab);
    x += w;
  }
  int y = 0;
  for (const auto& row : rows) {
    int natural = 0, height = 0;
    for (QToolButton* tab : row) {
      natural += tab->sizeHint().width();
      height = std::max(height, tab->sizeHint().height());
    }
    const int extra = std::max(0, strip.width() - natural);
    int left = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      const int share = extra * static_cast<int>(i + 1) / static_cast<int>(row.size()) -
                        extra * static_cast<int>(i) / static_cast<int>(row.size());
      const int w = row[i]->sizeHint().width() + share;
      row[i]->setGeometry(left, y, w, height);
      left += w;
    }
    y += height;
  }
  tabList_->setGeometry(0, 0, strip.width(), y);
  const QRect client(0, y, strip.width(), std::max(0, strip.height() - y));
  for (QWidget* page : page_) page->setGeometry(client);

  // The filter boxes side by side only while each can show its widest line.
  const QFontMetrics fm(txtBand_->font());
  int widest = 0;
  for (const char* text : {"--------", "Digital", "160M", "BAND", "MODE", "IOTA"})
    widest = std::max(widest, fm.horizontalAdvance(QString::fromLatin1(text)));
  const int boxChrome =
      2 * txtBand_->frameWidth() + 2 * static_cast<int>(txtBand_->document()->documentMargin());
  const StatsPageLayout l = LayOutStatsPages(PixelsToTwips(client.width()), PixelsToTwips(client.height()),
                                             PixelsToTwips(widest + boxChrome + 2));
  for (QListView* list : {lstConfirmed_, lstHeard_, lstWorked_}) list->setGeometry(Pixels(l.classList));
  lstStats_->setGeometry(Pixels(l.lstStats));
  lblPfxNotPlotted_->setGeometry(Pixels(l.lblPfxNotPlotted));
  lstPfxNotPlotted_->setGeometry(Pixels(l.lstPfxNotPlotted));
  txtBand_->setGeometry(Pixels(l.txtBand));
  txtMode_->setGeometry(Pixels(l.txtMode));
  txtIOTA_->setGeometry(Pixels(l.txtIOTA));
  tabStrip_->setUpdatesEnabled(true);
}

void StatsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  if (onClosed) onClosed();
  deleteLater();
}

}  // namespace tolvane
