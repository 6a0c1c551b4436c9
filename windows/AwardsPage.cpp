/*
 * Shows the award report of the plotted log as plain text. Showing the page runs Refresh, which
 * has the engine count into the session's award state and then formats that state. Each refresh
 * replaces the whole text, either with the report or with one sentence saying why there is none.
 */
#include "windows/AwardsPage.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "awards/AwardReport.h"
#include "map/AwardMap.h"

namespace tolvane {

AwardsPage::AwardsPage(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("fraAwards"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("txtAwards"));
  text_->setReadOnly(true);
  // The band table keeps its columns: a narrow window scrolls it rather than breaking its rows.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The tables line up in columns.
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setAccessibleName(QStringLiteral("Awards"));
  layout->addWidget(text_);
}

void AwardsPage::Refresh() {
  std::string problem;
  if (session_.AdifFileName.empty()) {
    text_->setPlainText(QStringLiteral("No log is plotted: load a log to count its awards."));
    return;
  }
  if (!CountShownAwards(session_, problem)) {
    // The reason is a bare clause: the sentence around it and its full stop are added here.
    text_->setPlainText(QString::fromStdString("The awards cannot be counted: " + problem + "."));
    return;
  }
  // Tally and tables are dereferenced unchecked, so this must stay behind the successful count
  // above.
  const AwardMapState& a = session_.awards;
  text_->setPlainText(QString::fromStdString(AwardsPageText(*a.tally, a.tables->countries.get())));
}

QString AwardsPage::Text() const {
  return text_->toPlainText();
}

void AwardsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

}  // namespace tolvane
