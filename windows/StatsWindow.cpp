#include "windows/StatsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "map/MapView.h"
#include "platform/Twips.h"
#include "platform/qt/QtToolkit.h"
#include "stats/BandClassTable.h"
#include "stats/MapStats.h"
#include "windows/Bindings.h"
#include "windows/NotPlottedModel.h"
#include "windows/QsoTablePage.h"
#include "windows/TabListAccessible.h"

namespace tolvane {

namespace {

// The position is the page number: the same index names the tab's button id and its frame in
// page_, and the constructor fills the frames by number. A new order here needs the same change
// there.
constexpr const char* kTabCaptions[] = {"Confirmed", "Stats", "Heard", "Filters", "Worked", "Key"};

QRect Pixels(const TwipsRect& r) {
  return QRect(TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width), TwipsToPixels(r.height));
}

QString ArrayName(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index);
}

}  // namespace

// shown_ is the number of rows the view has been told about, which may trail the control's count
// until Flush runs. Entries already present count as shown from the start, since no view is
// attached yet.
ListBoxModel::ListBoxModel(ListControl& list, QObject* parent) : QAbstractListModel(parent), list_(list) {
  shown_ = list_.Count();
  observer_ = list_.AddObserver([this] { Changed(); });
}

ListBoxModel::~ListBoxModel() {
  // The observer captures this, so it must not outlive the model.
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

// Fewer entries are reported at once, as the view would otherwise ask for rows that are gone. More
// entries only post one Flush: 500 additions in a single pass reach the view as one insertion of
// 500 rows.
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

// Counts afresh, since the list may have grown or shrunk after the call was posted. MakeList also
// calls it directly; the posted call then finds equal counts and does nothing, or takes in what
// came later.
void ListBoxModel::Flush() {
  flushPending_ = false;
  const int count = list_.Count();
  if (count > shown_) {
    // The last row is inclusive: with 3 shown and 10 in the list, rows 3 to 9 are inserted.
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
  return 640;
}

StatsWindow::StatsWindow(Session& session, std::function<bool()> longWorkRunning, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), longWorkRunning_(std::move(longWorkRunning)) {
  setObjectName(QStringLiteral("frmMapStats"));
  setWindowTitle(QString::fromLatin1(kStatsWindowTitle));
  setMinimumSize(200, 200);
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
  for (const char* caption : kTabCaptions) NewPage(QString::fromLatin1(caption));
  connect(tabGroup_, &QButtonGroup::idClicked, this, [this](int id) { ShowPage(id); });
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the window.
  for (const auto& [keys, step] :
       {std::pair{QKeySequence::NextChild, 1}, std::pair{QKeySequence::PreviousChild, -1}}) {
    auto* turn = new QShortcut(keys, this);
    turn->setContext(Qt::WidgetWithChildrenShortcut);
    connect(turn, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
  }

  ClassLists classes = session_.plot.Lists();
  lstConfirmed_ = MakeTable(classes.lstConfirmed, page_[0], "Confirmed");
  lstStats_ = MakeList(w.lstStats, page_[1], true);
  bandClass_ = new QTableWidget(0, 5, page_[1]);
  bandClass_->setObjectName(QStringLiteral("tblBandClass"));
  bandClass_->setAccessibleName(QStringLiteral("QSOs by band and class"));
  bandClass_->setHorizontalHeaderLabels({QStringLiteral("Band"), QStringLiteral("Confirmed"),
                                         QStringLiteral("Worked"), QStringLiteral("Heard"),
                                         QStringLiteral("Total")});
  bandClass_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bandClass_->verticalHeader()->setVisible(false);
  bandClass_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  bandClass_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  bandClass_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  lblPfxNotPlotted_ = new QLabel(QStringLiteral("Unable to Plot"), page_[1]);
  lblPfxNotPlotted_->setObjectName(QStringLiteral("lblPfxNotPlotted"));
  lstPfxNotPlotted_ = new QTableView(page_[1]);
  lstPfxNotPlotted_->setObjectName(QStringLiteral("lstPfxNotPlotted"));
  lstPfxNotPlotted_->setModel(new NotPlottedModel(w, lstPfxNotPlotted_));
  lstPfxNotPlotted_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstPfxNotPlotted_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstPfxNotPlotted_->setWordWrap(false);
  lstPfxNotPlotted_->verticalHeader()->setVisible(false);
  lstPfxNotPlotted_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lstPfxNotPlotted_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  lstPfxNotPlotted_->horizontalHeader()->setStretchLastSection(true);
  lstPfxNotPlotted_->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
  lblPfxNotPlotted_->setBuddy(lstPfxNotPlotted_);
  lstHeard_ = MakeTable(classes.lstHeard, page_[2], "Heard");
  lstWorked_ = MakeTable(classes.lstWorked, page_[4], "Worked");
  // The band x class table follows the model (a pass, a live QSO, Clear Map), once per turn of the events.
  plotObserver_ = session_.plot.AddObserver([this] {
    if (bandClassPending_) return;
    bandClassPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { FillBandClassTable(); }, Qt::QueuedConnection);
  });
  FillBandClassTable();

  dock_ = new QCheckBox(QStringLiteral("Dock beside the map"), this);
  dock_->setObjectName(QStringLiteral("chkDock"));
  connect(dock_, &QCheckBox::toggled, this, [this](bool docked) {
    if (onDock) onDock(docked);
  });

  for (auto [edit, control] :
       {std::pair{&txtBand_, &filters_.txtBand}, std::pair{&txtMode_, &filters_.txtMode},
        std::pair{&txtIOTA_, &filters_.txtIOTA}}) {
    *edit = new QPlainTextEdit(page_[3]);
    (*edit)->setObjectName(QString::fromLatin1(control->Name().c_str()));
    (*edit)->setLineWrapMode(QPlainTextEdit::NoWrap);
    (*edit)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Bind(*edit, *control);
  }
  // Names for assistive technology; the tables of the class pages are named after their tabs (MakeTable).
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

  // The window's load: its width, the front page and what it reads from the settings. The tabs stand in one
  // row at every width the window may take.
  int tabsWidth = 0;
  for (QToolButton* tab : tabs_) tabsWidth += tab->sizeHint().width();
  setMinimumWidth(std::max(minimumWidth(), tabsWidth + 2 * TwipsToPixels(60) + 2));
  resize(std::max(DefaultWidth(), minimumWidth()), 500);
  ShowPage(0);
  LoadStatsWindow(session_, filters_);
  session_.hooks.showAppliedFilters = AppliedFiltersSink{this};
}

StatsWindow::~StatsWindow() {
  session_.plot.RemoveObserver(plotObserver_);
  // The map shows every QSO again when the table that filtered it goes.
  if (drivingMap_) session_.plot.ShowAll();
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

QFrame* StatsWindow::NewPage(const QString& caption) {
  const int i = static_cast<int>(tabs_.size());
  auto* tab = new QToolButton(tabList_);
  MarkAsPageTab(tab);
  tab->setObjectName(ArrayName("tab", i));
  tab->setText(caption);
  tab->setCheckable(true);
  tab->setFocusPolicy(Qt::TabFocus);
  tab->installEventFilter(this);
  tabGroup_->addButton(tab, i);
  tabs_.push_back(tab);
  auto* page = new QFrame(tabStrip_);
  page->setObjectName(ArrayName("fraTab", i));
  page->setFrameShape(QFrame::StyledPanel);
  page_.push_back(page);
  return page;
}

int StatsWindow::AddPage(const QString& caption, QWidget* content) {
  QFrame* page = NewPage(caption);
  content->setParent(page);
  addedPages_.push_back(content);
  tabs_.back()->show();
  page->setVisible(false);
  int tabsWidth = 0;
  for (QToolButton* tab : tabs_) tabsWidth += tab->sizeHint().width();
  setMinimumWidth(std::max(minimumWidth(), tabsWidth + 2 * TwipsToPixels(60) + 2));
  LayOut();
  return static_cast<int>(tabs_.size()) - 1;
}

QsoTablePage* StatsWindow::ClassPage(QsoClass cls) const {
  return cls == QsoClass::Confirmed ? lstConfirmed_ : cls == QsoClass::Worked ? lstWorked_ : lstHeard_;
}

QsoTablePage* StatsWindow::MakeTable(ClassList& list, QWidget* page, const char* name) {
  auto* table = new QsoTablePage(session_, list, page);
  table->View()->setAccessibleName(QString::fromLatin1(name));
  table->onShowOnlyOnMap = [this](QsoTablePage& p, bool only) { ShowOnlyOnMap(p, only); };
  return table;
}

void StatsWindow::ShowOnlyOnMap(QsoTablePage& page, bool only) {
  if (only) {
    // One table at a time lays its filter on the map.
    if (drivingMap_ && drivingMap_ != &page) {
      const QSignalBlocker block(drivingMap_->OnlyOnMap());
      drivingMap_->OnlyOnMap()->setChecked(false);
    }
    drivingMap_ = &page;
    session_.plot.ShowOnly(page.ShownQsos());
  } else if (drivingMap_ == &page) {
    drivingMap_ = nullptr;
    session_.plot.ShowAll();
  } else {
    return;
  }
  ComposeVisibleMap(session_);
  if (session_.hooks.repaintMap) session_.hooks.repaintMap();
}

void StatsWindow::FillBandClassTable() {
  bandClassPending_ = false;
  const std::vector<BandClassRow> rows = BandClassTable(session_.plot.Qsos());
  bandClass_->setRowCount(static_cast<int>(rows.size()));
  const QLocale locale;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const BandClassRow& row = rows[static_cast<std::size_t>(r)];
    const std::int64_t values[] = {row.confirmed, row.worked, row.heard, row.Total()};
    bandClass_->setItem(r, 0, new QTableWidgetItem(ToQString(row.band)));
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(locale.toString(static_cast<qlonglong>(values[c])));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      bandClass_->setItem(r, c + 1, item);
    }
  }
}

// Builds a view on one control. The connections hold the control by reference, so it must outlive
// the view.
QListView* StatsWindow::MakeList(ListControl& control, QWidget* page, bool showWholeLines) {
  auto* view = new QListView(page);
  view->setObjectName(QString::fromLatin1(control.Name().c_str()));
  // Lets the view measure one row and use that size for all, which matters for long lists.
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
    // Also ends the round trip of a user's choice: the control reports back a row that the view
    // already has.
    if (selected == current) return;
    // An entry can be added and selected before the posted Flush has run. With 3 rows shown and
    // row 5 selected, the missing rows must be inserted first, or the index would be invalid.
    if (selected >= model->rowCount()) model->Flush();
    // Keeps the engine's own selection from coming back through currentChanged as if the user had
    // made it.
    const QSignalBlocker block(view->selectionModel());
    if (selected < 0)
      view->clearSelection();
    else
      view->setCurrentIndex(model->index(selected));
  };
  const int id = control.AddObserver(show);
  // The observer captures the view and its model, so it has to go when the view does.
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

// An exclusive group keeps one tab checked, and the constructor checks the first, so the -1 for
// "none" does not arise after that.
int StatsWindow::CurrentPage() const {
  return tabGroup_->checkedId();
}

void StatsWindow::ShowPage(int page) {
  if (page < 0 || page >= PageCount()) return;
  tabs_[static_cast<size_t>(page)]->setChecked(true);
  for (int i = 0; i < PageCount(); ++i) page_[static_cast<size_t>(i)]->setVisible(i == page);
}

void StatsWindow::StepPage(int step) {
  const int n = PageCount();
  const int page = ((CurrentPage() + step) % n + n) % n;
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
        target = (CurrentPage() + PageCount() - 1) % PageCount();
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        target = (CurrentPage() + 1) % PageCount();
        break;
      case Qt::Key_Home:
        target = 0;
        break;
      case Qt::Key_End:
        target = PageCount() - 1;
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
  // The dock box under the tab strip.
  const int dockHeight = dock_->sizeHint().height();
  QRect strip = Pixels(StatsTabStripRect(PixelsToTwips(width()), PixelsToTwips(height() - dockHeight)));
  tabStrip_->setGeometry(strip);
  dock_->setGeometry(strip.left(), strip.bottom() + 2, strip.width(), dockHeight);

  // The tabs in one row, in reading order, sharing the strip's whole width out among them (the window is
  // never narrower than their natural widths).
  std::vector<std::vector<QToolButton*>> rows(1, tabs_);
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
  for (QsoTablePage* table : {lstConfirmed_, lstHeard_, lstWorked_}) table->setGeometry(Pixels(l.classList));
  for (QWidget* added : addedPages_) added->setGeometry(Pixels(l.classList));
  // The summary and, beside it, the band x class table share the summary's place.
  const QRect summary = Pixels(l.lstStats);
  // The band table as wide as its columns (and a scroll bar) want, the summary the rest, at least a third.
  const int bandWidth = bandClass_->horizontalHeader()->length() + 2 * bandClass_->frameWidth() +
                        bandClass_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
  const int summaryWidth = std::max(summary.width() / 3, summary.width() - bandWidth - 4);
  lstStats_->setGeometry(summary.x(), summary.y(), summaryWidth, summary.height());
  bandClass_->setGeometry(summary.x() + summaryWidth + 4, summary.y(),
                          std::max(0, summary.width() - summaryWidth - 4), summary.height());
  lblPfxNotPlotted_->setGeometry(Pixels(l.lblPfxNotPlotted));
  lstPfxNotPlotted_->setGeometry(Pixels(l.lstPfxNotPlotted));
  txtBand_->setGeometry(Pixels(l.txtBand));
  txtMode_->setGeometry(Pixels(l.txtMode));
  txtIOTA_->setGeometry(Pixels(l.txtIOTA));
  tabStrip_->setUpdatesEnabled(true);
}

void StatsWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A window of its own keeps its place and size for the next time it is shown.
  if (isWindow() && !event->spontaneous())
    session_.WriteIniString(kStatsWindowSection, "Geometry", saveGeometry().toBase64().toStdString());
}

void StatsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (isWindow() && isVisible())
    session_.WriteIniString(kStatsWindowSection, "Geometry", saveGeometry().toBase64().toStdString());
  if (closed_) return;
  closed_ = true;
  if (onClosed) onClosed();
  deleteLater();
}

}  // namespace tolvane
